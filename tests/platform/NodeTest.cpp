/*
 * Checks the node tree: lookup by name, path and row index, revisions that climb to the root,
 * properties written and read as text, and the shown handler. Each test builds a small tree under
 * a group node and changes it through the references that the building calls return.
 */
#include "platform/Node.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

TEST(NodeTest, FindsByNameAndByPathAndRowsByIndex) {
    Node root(NodeKind::Group, "");
    root.group("panel").label("title", "Hi");
    // The callback builds the contents of each row, so a label called time exists in a row as soon
    // as addRow returns it.
    auto& list = root.rows("results", [](Node& row) { row.label("time"); });
    list.addRow().find("time")->setText("10:05");
    list.addRow().find("time")->setText("10:10");
    EXPECT_EQ(root.find("title")->text(), "Hi");
    EXPECT_EQ(root.find("panel/title")->text(), "Hi");
    // A number in a path picks a row counted from zero, so results/1 is the second row added. With
    // two rows, results/2 finds nothing and gives null.
    EXPECT_EQ(root.find("results/1/time")->text(), "10:10");
    EXPECT_EQ(root.find("results/1/time")->path(), "results/1/time");
    EXPECT_EQ(root.find("results/2/time"), nullptr);
    EXPECT_EQ(root.find("panel/none"), nullptr);
    EXPECT_EQ(root.find(""), nullptr);
}

TEST(NodeTest, RevisionsChangeOnlyWithRealChangesAndReachTheRoot) {
    Node root(NodeKind::Group, "");
    Node& label = root.group("panel").label("title", "a");
    const auto labelBefore = label.revision();
    const auto treeBefore = root.treeRevision();
    // Writing the value a node already has must leave both revisions alone. Nodes start out shown,
    // so setShown(true) is no change either.
    label.setText("a");
    label.setShown(true);
    EXPECT_EQ(label.revision(), labelBefore);
    EXPECT_EQ(root.treeRevision(), treeBefore);
    label.setText("b");
    EXPECT_GT(label.revision(), labelBefore);
    // The root takes over the revision of the changed node itself, so a change two levels down can
    // be seen from the top.
    EXPECT_EQ(root.treeRevision(), label.revision());
}

TEST(NodeTest, GenericPropertiesReadAndWriteAsText) {
    Node root(NodeKind::Group, "");
    Node& input = root.textInput("pin", 4);
    struct Case {
        const char* property;
        const char* value;
        const char* readBack;
        bool accepted;
    };
    // The rows run in order on one node, so later rows build on earlier ones. A refused value
    // leaves the old one in place: after 3 is accepted for index, 3x is turned down as a whole and
    // 3 is read back. Text longer than the input's limit of 4 is accepted but cut, from 123456 to
    // 1234.
    const Case cases[] = {
        {"text", "123456", "1234", true},
        {"shown", "false", "false", true},
        {"usable", "0", "false", true},
        {"index", "3", "3", true},
        {"index", "3x", "3", false},
        {"on", "maybe", "false", false},
        {"fill", "0.25", "0.25", true},
        {"nonsense", "1", nullptr, false},
        {"rotation", "108", "108", true},
        {"rotationX", "58.416", "58.416", true},
        {"rotationY", "-0.442", "-0.442", true},
        {"rotationY", "tilt", "-0.442", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(input.setProperty(c.property, c.value), c.accepted);
        const auto value = input.property(c.property);
        if (c.readBack) {
            ASSERT_TRUE(value);
            EXPECT_EQ(*value, c.readBack);
        } else {
            EXPECT_FALSE(value);
        }
    }
    // The table set shown to false on this node, and that still holds here.
    EXPECT_FALSE(input.visibleInTree());
}

TEST(NodeTest, ShowingCallsTheShownHandlerOnlyOnTheChange) {
    Node root(NodeKind::Group, "");
    Node& banner = root.label("banner");
    int calls = 0;
    banner.onShown = [&calls] { ++calls; };
    // The banner is already shown, so this does not call the handler; hiding it does not either.
    // Only the step from hidden to shown counts.
    banner.setShown(true);
    banner.setShown(false);
    banner.setShown(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dd
