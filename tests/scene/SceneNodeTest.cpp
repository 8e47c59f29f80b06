// Reference counting, tree operations and transforms of SceneNode.
#include <gtest/gtest.h>

#include "ProbeNode.h"
#include "scene/SceneRoot.h"
#include "support/RecordingDevice.h"

namespace {

using Children = std::vector<SceneNode*>;

// The list is copied into a vector so that whole child sequences, order included, can be compared
// with one EXPECT_EQ.
Children ChildrenOf(const SceneNode* node) { return Children(node->GetChildren().begin(), node->GetChildren().end()); }

// Make hangs probes under the root by default, and pass -1 keeps them off every render list unless
// a test asks otherwise.
class SceneNodeTest : public ::testing::Test {
protected:
    vxtest::RecordingDevice device;
    std::vector<std::string> log;
    SceneRoot* scene = new SceneRoot(&device);
    SceneNode* root = scene->GetRootNode();
    ~SceneNodeTest() override { delete scene; }
    ProbeNode* Make(const std::string& label, SceneNode* parent, int pass = -1) {
        return MakeProbe(&log, label, parent ? parent : root, scene, pass);
    }
};

// MakeProbe gives back the creation reference, so the count of 1 is the parent list's, and new
// children are appended at the tail.
TEST_F(SceneNodeTest, NewNodeHasOneReferenceAndStandsAtTheTail) {
    ProbeNode* a = Make("a", nullptr);
    ProbeNode* b = Make("b", nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(ChildrenOf(root), (Children{a, b}));
    EXPECT_EQ(b->GetParent(), root);
    EXPECT_TRUE(b->IsEnabled());
}

// Moving a node hands the old parent's reference to the new parent, so its count stays 1 and
// nothing is destroyed on the way.
TEST_F(SceneNodeTest, AddChildMovesANodeBetweenParents) {
    ProbeNode* first = Make("first", nullptr);
    ProbeNode* second = Make("second", nullptr);
    ProbeNode* child = Make("child", first);
    ProbeNode* grandchild = Make("grandchild", child);

    second->AddChild(child);

    EXPECT_TRUE(first->GetChildren().empty());
    EXPECT_EQ(ChildrenOf(second), (Children{child}));
    EXPECT_EQ(child->GetParent(), second);
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(ChildrenOf(child), (Children{grandchild}));  // the subtree moves along
    EXPECT_TRUE(log.empty()) << "nothing may be destroyed by a move";
}

// Re-adding a node that is already a child never makes a duplicate entry; at most it moves the
// node to the tail.
TEST_F(SceneNodeTest, AddChildOfAnExistingChildMovesItToTheTail) {
    ProbeNode* parent = Make("p", nullptr);
    ProbeNode* a = Make("a", parent);
    ProbeNode* b = Make("b", parent);
    ProbeNode* c = Make("c", parent);

    parent->AddChild(c);  // already last: unchanged
    EXPECT_EQ(ChildrenOf(parent), (Children{a, b, c}));
    parent->AddChild(a);  // earlier child: moved to the tail
    EXPECT_EQ(ChildrenOf(parent), (Children{b, c, a}));
    for (SceneNode* n : {a, b, c}) EXPECT_EQ(n->GetRefCount(), 1);
    EXPECT_TRUE(log.empty());
}

// Detaching drops the parent's reference; lone had no other, so it is destroyed at once.
TEST_F(SceneNodeTest, SetParentNullDestroysANodeOnlyItsParentHeld) {
    ProbeNode* lone = Make("lone", nullptr);
    ProbeNode* kept = Make("kept", nullptr);
    Make("keptChild", kept);

    lone->SetParent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"lone.destroyed"}));

    // With this extra reference the count goes from 2 to 1 on detaching, so kept and its child
    // survive; the log still holds only lone's entry.
    kept->AddRef();  // a caller that wants it to survive holds its own reference
    kept->SetParent(nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(log.size(), 1u);

    kept->SetParent(root);  // re-attached: the root's list holds it too
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_EQ(ChildrenOf(root), (Children{kept}));
    kept->Release();
}

// A node that is not a child makes RemoveChild return false, and a null AddChild is ignored;
// neither changes a count.
TEST_F(SceneNodeTest, RemovalsThatFindNothingChangeNothing) {
    ProbeNode* a = Make("a", nullptr);
    ProbeNode* b = Make("b", nullptr);

    EXPECT_FALSE(a->RemoveChild(b));
    a->AddChild(nullptr);
    EXPECT_EQ(ChildrenOf(root), (Children{a, b}));
    EXPECT_EQ(b->GetRefCount(), 1);

    root->Detach();  // the root node has no parent: nothing happens
    EXPECT_EQ(ChildrenOf(root), (Children{a, b}));

    EXPECT_TRUE(root->RemoveChild(a));
    EXPECT_EQ(ChildrenOf(root), (Children{b}));
    EXPECT_EQ(log, (std::vector<std::string>{"a.destroyed"}));
}

// All three probes would queue on pass 2, but only "on" is drawn.
TEST_F(SceneNodeTest, DisabledNodeSkipsItsWholeSubtree) {
    ProbeNode* off = Make("off", nullptr, 2);
    Make("offChild", off, 2);
    Make("on", nullptr, 2);
    off->SetEnabled(false);

    scene->UpdateAndDraw();

    // The disabled node's own Update runs (it is its parent's child) but it
    // neither queues itself nor visits its enabled child.
    EXPECT_EQ(log, (std::vector<std::string>{"off.update", "on.update", "on.draw"}));
}

// Each node logs its own destruction before releasing its children head to tail, which gives the
// pre-order a, b, b1, b2, c, c1.
TEST_F(SceneNodeTest, DestroyingASubtreeReleasesChildrenDepthFirstHeadToTail) {
    ProbeNode* a = Make("a", nullptr);
    ProbeNode* b = Make("b", a);
    Make("b1", b);
    Make("b2", b);
    ProbeNode* c = Make("c", a);
    Make("c1", c);

    root->RemoveChild(a);

    EXPECT_EQ(log, (std::vector<std::string>{"a.destroyed", "b.destroyed", "b1.destroyed", "b2.destroyed",
                                             "c.destroyed", "c1.destroyed"}));
    EXPECT_TRUE(root->GetChildren().empty());
}

// The extra reference keeps c alive when its parent dies; the parent's death clears c's parent
// link, so Detach finds no parent, and the final Release destroys c.
TEST_F(SceneNodeTest, ChildHeldElsewhereOutlivesItsParentWithoutALink) {
    ProbeNode* parent = Make("p", nullptr);
    ProbeNode* child = Make("c", parent);
    child->AddRef();

    root->RemoveChild(parent);

    EXPECT_EQ(log, (std::vector<std::string>{"p.destroyed"}));
    EXPECT_EQ(child->GetParent(), nullptr);
    child->Detach();  // must not reach the destroyed parent
    child->Release();
    EXPECT_EQ(log.back(), "c.destroyed");
}

// ---- Transforms ---------------------------------------------------------------------

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// D3DXVec3TransformCoord treats p as a point with w = 1 and divides by the resulting w.
Vector3 Transform(const Matrix4& m, const Vector3& p) {
    Vector3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Worked example: (1,0,0) scaled by (2,1,1) is (2,0,0), yaw π/2 turns it into (0,0,-2), and the
// move adds (1,2,3), giving (1,2,1). Unscaled, the same steps give (1,2,2).
TEST_F(SceneNodeTest, LocalMatrixScalesThenRotatesThenMoves) {
    ProbeNode* node = Make("n", nullptr);
    node->SetPosition(Vector3(1, 2, 3));
    node->SetRotation(Vector3(0, kHalfPi, 0));  // yaw: +x turns to -z

    node->SetScale(Vector3(2, 1, 1));
    ExpectNear(Transform(node->ComputeLocalMatrix(), Vector3(1, 0, 0)), Vector3(1, 2, 1), "scaled");

    // A scale of exactly 1 skips the product; the result is the plain R x T.
    node->SetScale(Vector3(1, 1, 1));
    const Matrix4 local = node->ComputeLocalMatrix();
    ExpectNear(Transform(local, Vector3(1, 0, 0)), Vector3(1, 2, 2), "unscaled");
    Matrix4 r, t, rt;
    D3DXMatrixRotationYawPitchRoll(&r, kHalfPi, 0, 0);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixMultiply(&rt, &r, &t);
    // The comparison is bit for bit, so the unscaled path must produce exactly the R·T product.
    EXPECT_EQ(0, memcmp(&local, &rt, sizeof(Matrix4)));
}

// SetPosition changes only the local state; the cached world matrix keeps its identity value until
// it is refreshed.
TEST_F(SceneNodeTest, WorldPositionFollowsOnlyAfterARefresh) {
    ProbeNode* node = Make("n", nullptr);
    node->SetPosition(Vector3(4, 5, 6));
    ExpectNear(node->GetWorldPosition(), Vector3(0, 0, 0), "before the refresh");
    node->UpdateWorldMatrix();
    ExpectNear(node->GetWorldPosition(), Vector3(4, 5, 6), "after the refresh");
}

// The child is rotated by yaw π/2, moved to (0,0,5), then moved by the parent's (10,0,0): its
// origin lands at (10,0,5), and local +x becomes (0,0,-1), then (10,0,4).
TEST_F(SceneNodeTest, ChildWorldMatrixAppliesItsOwnTransformBeforeItsParents) {
    ProbeNode* parent = Make("p", nullptr);
    parent->SetPosition(Vector3(10, 0, 0));
    parent->UpdateWorldMatrix();
    ProbeNode* child = Make("c", parent);
    child->SetPosition(Vector3(0, 0, 5));
    child->SetRotation(Vector3(0, kHalfPi, 0));
    child->UpdateWorldMatrix();

    ExpectNear(child->GetWorldPosition(), Vector3(10, 0, 5), "origin");
    ExpectNear(Transform(child->GetWorldMatrix(), Vector3(1, 0, 0)), Vector3(10, 0, 4), "local +x");

    // UpdateTransforms refreshes the subtree top-down; a disabled subtree keeps its matrices.
    parent->SetPosition(Vector3(0, 3, 0));
    // Top-down order matters here: the parent's new world matrix must exist before the child's is
    // computed from it, so the child lands at (0,3,5).
    parent->UpdateTransforms(0);
    ExpectNear(child->GetWorldPosition(), Vector3(0, 3, 5), "after UpdateTransforms");
    parent->SetEnabled(false);
    parent->SetPosition(Vector3(7, 7, 7));
    parent->UpdateTransforms(0);
    ExpectNear(parent->GetWorldPosition(), Vector3(0, 3, 0), "disabled");
}

}  // namespace
