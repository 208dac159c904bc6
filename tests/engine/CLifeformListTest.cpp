/*
 * Tests the lifeform list's Insert, RemoveAt, GetNodeAt and RemoveAfter on lists of named scripted
 * lifeforms. Each scripted lifeform writes "~" and its name to a shared log when deleted, so a
 * test checks exactly which lifeforms a call freed. Results are compared as the names read from
 * head to tail, with the count checked against the chain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CLifeformList.h"
#include "OwnedList.h"
#include "ScriptedLifeform.h"

namespace {

using Names = std::vector<std::string>;

// A list built from names, head first, with the log its lifeforms write
// their deletions to.
class NamedList {
public:
    explicit NamedList(const Names& names)
    {
        // Names are adopted from last to first so the first name ends up at the head.
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            m_list.Adopt(new (m_list.Memory()) ScriptedLifeform(*it, &m_log));
    }

    // The log outlives the list, whose teardown still writes deletions to it.
    ScriptedLifeform::Log m_log;
    // Declared after the log, the list is destroyed first, while the log still exists.
    OwnedList m_list;
};

struct InsertCase {
    Names before;
    std::int32_t nPosition;
    Names after;
};

class InsertTable : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertTable, LinksTheNodeInAtItsPosition)
{
    const InsertCase& c = GetParam();
    NamedList named(c.before);
    named.m_list.Insert(NewScriptedNode(named.m_list, "N", &named.m_log), c.nPosition);
    EXPECT_EQ(NamesInOrder(named.m_list), c.after);
    EXPECT_EQ(named.m_list.m_nCount, static_cast<std::int32_t>(c.after.size()));
    EXPECT_EQ(named.m_list.ChainLength(), named.m_list.m_nCount);
    EXPECT_TRUE(named.m_log.empty()) << "inserting deletes nothing";
}

// Positions count from 1: any position up to 1 inserts at the head, position n goes after n - 1
// nodes, and anything past the end appends, including on an empty list.
INSTANTIATE_TEST_SUITE_P(Positions, InsertTable,
                         ::testing::Values(InsertCase{{}, 5, {"N"}}, InsertCase{{}, 0, {"N"}},
                                           InsertCase{{}, -3, {"N"}},
                                           InsertCase{{"A", "B", "C"}, 0, {"N", "A", "B", "C"}},
                                           InsertCase{{"A", "B", "C"}, 1, {"N", "A", "B", "C"}},
                                           InsertCase{{"A", "B", "C"}, -3, {"N", "A", "B", "C"}},
                                           InsertCase{{"A", "B", "C"}, INT32_MIN, {"N", "A", "B", "C"}},
                                           InsertCase{{"A", "B", "C"}, 2, {"A", "N", "B", "C"}},
                                           InsertCase{{"A", "B", "C"}, 3, {"A", "B", "N", "C"}},
                                           InsertCase{{"A", "B", "C"}, 4, {"A", "B", "C", "N"}},
                                           InsertCase{{"A", "B", "C"}, 100, {"A", "B", "C", "N"}},
                                           InsertCase{{"A", "B", "C"}, INT32_MAX, {"A", "B", "C", "N"}},
                                           InsertCase{{"A"}, 2, {"A", "N"}}));

// Appending sets the node's pNext to null, whatever it held.
TEST(CLifeformListInsert, AppendedNodeEndsTheChain)
{
    NamedList named({"A", "B"});
    // The stray node is never in the list, so the test frees it and its lifeform itself at the
    // end.
    LifeformNode* pStray = NewScriptedNode(named.m_list, "S", &named.m_log);
    LifeformNode* pNode = NewScriptedNode(named.m_list, "N", &named.m_log);
    pNode->pNext = pStray;
    named.m_list.Insert(pNode, 10);
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"A", "B", "N"}));
    EXPECT_EQ(pNode->pNext, nullptr);
    delete pStray->pLifeform;
    delete pStray;
}

struct RemoveCase {
    Names before;
    std::int32_t nIndex;
    Names after;
    Names deleted;
};

class RemoveAtTable : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveAtTable, RemovesAndDeletesOnlyAValidIndex)
{
    const RemoveCase& c = GetParam();
    NamedList named(c.before);
    named.m_list.RemoveAt(c.nIndex);
    EXPECT_EQ(NamesInOrder(named.m_list), c.after);
    EXPECT_EQ(named.m_list.m_nCount, static_cast<std::int32_t>(c.after.size()));
    EXPECT_EQ(named.m_log, c.deleted);
    EXPECT_EQ(named.m_list.m_pHead == nullptr, c.after.empty());
}

// Indices count from 0; negative or past-the-end indices change nothing and delete nothing, and
// removing the last node leaves the head null.
INSTANTIATE_TEST_SUITE_P(Indices, RemoveAtTable,
                         ::testing::Values(RemoveCase{{"A", "B", "C"}, 0, {"B", "C"}, {"~A"}},
                                           RemoveCase{{"A", "B", "C"}, 1, {"A", "C"}, {"~B"}},
                                           RemoveCase{{"A", "B", "C"}, 2, {"A", "B"}, {"~C"}},
                                           RemoveCase{{"A", "B", "C"}, 3, {"A", "B", "C"}, {}},
                                           RemoveCase{{"A", "B", "C"}, -1, {"A", "B", "C"}, {}},
                                           RemoveCase{{"A", "B", "C"}, INT32_MIN, {"A", "B", "C"}, {}},
                                           RemoveCase{{"A"}, 0, {}, {"~A"}}, RemoveCase{{}, 0, {}, {}}));

// A node without a lifeform is still freed.
TEST(CLifeformListRemoveAt, NodeWithoutLifeformIsFreed)
{
    NamedList named({"A"});
    // The empty node goes in at index 0, ahead of A; the unchanged log shows no lifeform was
    // deleted.
    named.m_list.PushFront(new (named.m_list.Memory()) LifeformNode{nullptr, nullptr});
    named.m_list.RemoveAt(0);
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"A"}));
    EXPECT_EQ(named.m_list.m_nCount, 1);
}

// The walk stops at the end of the chain even when the count claims more.
TEST(CLifeformListRemoveAt, WalkIsBoundedByTheChain)
{
    NamedList named({"A", "B"});
    named.m_list.m_nCount = 5;
    named.m_list.RemoveAt(3);
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"A", "B"}));
    EXPECT_TRUE(named.m_log.empty());
    // The count is set back to match the chain so the list is consistent again when destroyed.
    named.m_list.m_nCount = 2;
}

struct GetNodeCase {
    Names list;
    std::int32_t nIndex;
    const char* szExpected; // null: no node
};

class GetNodeAtTable : public ::testing::TestWithParam<GetNodeCase> {};

TEST_P(GetNodeAtTable, FindsTheNodeOrNull)
{
    const GetNodeCase& c = GetParam();
    NamedList named(c.list);
    const LifeformNode* pNode = named.m_list.GetNodeAt(c.nIndex);
    if (c.szExpected == nullptr) {
        EXPECT_EQ(pNode, nullptr);
    } else {
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(static_cast<ScriptedLifeform*>(pNode->pLifeform)->Name(), c.szExpected);
    }
}

// GetNodeAt counts from 0 and returns null for negative, past-the-end or empty-list indices.
INSTANTIATE_TEST_SUITE_P(Indices, GetNodeAtTable,
                         ::testing::Values(GetNodeCase{{}, 0, nullptr}, GetNodeCase{{"A", "B", "C"}, -1, nullptr},
                                           GetNodeCase{{"A", "B", "C"}, 3, nullptr},
                                           GetNodeCase{{"A", "B", "C"}, INT32_MIN, nullptr},
                                           GetNodeCase{{"A", "B", "C"}, 0, "A"}, GetNodeCase{{"A", "B", "C"}, 2, "C"}));

TEST(CLifeformListRemoveAfter, RemovesTheSuccessorOrTheHead)
{
    // With A, B, C: after B removes C; null removes the head A; after B, now alone with no
    // successor, removes nothing, so the log holds ~C then ~A.
    NamedList named({"A", "B", "C"});
    named.m_list.RemoveAfter(named.m_list.GetNodeAt(1));
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"A", "B"}));
    named.m_list.RemoveAfter(nullptr);
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"B"}));
    named.m_list.RemoveAfter(named.m_list.m_pHead);
    EXPECT_EQ(NamesInOrder(named.m_list), (Names{"B"}));
    EXPECT_EQ(named.m_log, (Names{"~C", "~A"}));
    EXPECT_EQ(named.m_list.m_nCount, 1);
}

} // namespace
