#pragma once

// Asks for the cache line at p without waiting for it; p need not point to
// anything valid. GCC drops a loop that does nothing but __builtin_prefetch,
// so on x86-64 the instruction is written out.
inline void Prefetch(const void* p)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Asks for every cache line of the object.
template <class T>
void PrefetchObject(const T* p)
{
    const char* pFirst = reinterpret_cast<const char*>(p);
    Prefetch(pFirst);
    Prefetch(pFirst + sizeof(T) - 1);
}
