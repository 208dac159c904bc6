#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// An allocator for arrays read at random places, such as the cells and items
// of a grid over a million lifeforms: on Linux an array of 2 MB or more gets
// memory of its own, aligned to 2 MB and marked for large pages, so that the
// address translations of its reads fit the processor's tables instead of
// adding a walk of the page tables to nearly every miss. Smaller arrays, and
// other systems, use the standard allocator. Where the kernel gives no large
// pages the memory is used as it comes.
template <class T>
class LargePageAllocator {
public:
    using value_type = T;

    static constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
#if defined(__linux__)
        if (IsLarge(n))
            return static_cast<T*>(MapAligned(RoundedBytes(n)));
#endif
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__linux__)
        if (IsLarge(n)) {
            munmap(p, RoundedBytes(n));
            return;
        }
#endif
        std::allocator<T>().deallocate(p, n);
    }

    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }

private:
    static bool IsLarge(std::size_t n) { return n >= LARGE_PAGE / sizeof(T); }

    static std::size_t RoundedBytes(std::size_t n)
    {
        if (n > (std::numeric_limits<std::size_t>::max() - LARGE_PAGE) / sizeof(T))
            throw std::bad_array_new_length();
        return (n * sizeof(T) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    }

#if defined(__linux__)
    // Maps one large page more than asked for and gives back what lies
    // before the first 2 MB boundary and after the array.
    static void* MapAligned(std::size_t nBytes)
    {
        void* pMapped = mmap(nullptr, nBytes + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pMapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto nStart = reinterpret_cast<std::uintptr_t>(pMapped);
        const std::uintptr_t nAligned = (nStart + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
        const std::uintptr_t nEnd = nStart + nBytes + LARGE_PAGE;
        if (nAligned > nStart)
            munmap(pMapped, nAligned - nStart);
        if (nEnd > nAligned + nBytes)
            munmap(reinterpret_cast<void*>(nAligned + nBytes), nEnd - (nAligned + nBytes));
        void* pArray = reinterpret_cast<void*>(nAligned);
        madvise(pArray, nBytes, MADV_HUGEPAGE);
        return pArray;
    }
#endif
};

// A vector of such an array.
template <class T>
using LargePageVector = std::vector<T, LargePageAllocator<T>>;
