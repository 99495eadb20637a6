/*
 * Checks that a deep copy shares no containers with its source, yet keeps the source's own pattern
 * of sharing. A small recursive row type holds numbers, text, sub-arrays and objects behind shared
 * pointers. Its copier passes one map down through the recursion, so an array met twice is copied
 * once, and an array that contains itself comes to an end.
 */
#include "helpers/deepcopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vdm {

// A catalogue-like row type whose items may be shared sub-arrays, including the array holding the row.
struct Item;
using ItemArray = std::shared_ptr<std::vector<Item>>;
// Stands for things a copy must go on sharing: the pointer is copied, not the object.
struct Object {
    int id = 0;
};
struct Item {
    std::variant<int, std::string, ItemArray, std::shared_ptr<Object>> value;
};

template <>
struct DeepCopier<Item> {
    // The map has to be handed on. With a new one at each level, repeated arrays would be copied
    // again and a cycle would never end.
    static Item copy(const Item& item, DeepCopyMap& map) { return {deepCopyValue(item.value, map)}; }
};

namespace {

ItemArray array(std::vector<Item> items) { return std::make_shared<std::vector<Item>>(std::move(items)); }
// Throws std::bad_variant_access if the item holds no array. The reference points into the array
// and lasts only as long as that item.
const ItemArray& sub(const ItemArray& a, std::size_t i) { return std::get<ItemArray>((*a)[i].value); }

TEST(DeepCopy, PlainNestedContainersAreIndependent) {
    const std::vector<std::vector<int>> colours{{255, 0, 0}, {0, 255, 0}};
    std::vector<std::vector<int>> copy = ACLONE2(colours);
    copy[1][1] = 7;
    EXPECT_EQ(colours[1][1], 255);
    EXPECT_EQ(copy[0], colours[0]);
}

TEST(DeepCopy, SharedSubArraysAreCopiedOnceAndObjectsStayShared) {
    const auto object = std::make_shared<Object>();
    const ItemArray shared = array({{1}, {std::string("x")}});
    const ItemArray source = array({{shared}, {shared}, {object}, {ItemArray{}}, {array({})}});
    const ItemArray copy = ACLONE2(source);

    ASSERT_EQ(copy->size(), 5u);
    EXPECT_NE(sub(copy, 0), shared);
    EXPECT_EQ(sub(copy, 0), sub(copy, 1));  // one copy for the one shared array
    EXPECT_EQ(std::get<std::shared_ptr<Object>>((*copy)[2].value), object);
    // A null sub-array stays null, while an empty one becomes a new empty array.
    EXPECT_EQ(sub(copy, 3), nullptr);
    ASSERT_NE(sub(copy, 4), nullptr);
    EXPECT_NE(sub(copy, 4), sub(source, 4));
    EXPECT_TRUE(sub(copy, 4)->empty());

    (*sub(copy, 0))[0].value = 99;
    EXPECT_EQ(std::get<int>((*shared)[0].value), 1);
    EXPECT_EQ(ACLONE2(ItemArray{}), nullptr);
}

TEST(DeepCopy, ArrayHoldingItselfGivesCopyHoldingItself) {
    const ItemArray source = array({{1}});
    source->push_back({source});
    const ItemArray copy = ACLONE2(source);
    EXPECT_NE(copy, source);
    // The inner reference leads to the copy, not back to the source.
    EXPECT_EQ(sub(copy, 1), copy);
    // Break the cycles so that both arrays are freed.
    source->clear();
    copy->clear();
}

}  // namespace
}  // namespace vdm
