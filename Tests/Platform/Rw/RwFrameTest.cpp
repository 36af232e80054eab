// Matrices and frame hierarchies: combine orders, inverses and lazily updated world matrices.
#include <gtest/gtest.h>

#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMatrix.h"

namespace {

// Checks the matrix functions and the frame tree by moving points and comparing positions, with a
// tolerance of 1e-5 because rotations are not exact in floats. The frame tests build small parent
// and child chains, change the modelling matrices and read the resulting world matrix through
// RwFrameGetLTM. The last test counts sync callbacks in a global, which it resets before the
// update it measures.
void ExpectNear(const RwV3d& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

const RwV3d kZ = {0, 0, 1};

TEST(RwMatrixTest, RotationTurnsCounterClockwiseAndCombinesInOrder) {
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  RwMatrixRotate(&m, &kZ, 90.0f, rwCOMBINEREPLACE);
  RwV3d p = {1, 0, 0}, out;
  ExpectNear(*RwV3dTransformPoint(&out, &p, &m), 0, 1, 0);
  // Post-concatenation applies the translation after the rotation, pre-concatenation before it.
  RwV3d t = {10, 0, 0};
  RwMatrix post = m, pre = m;
  // The point (1, 0, 0) turns to (0, 1, 0) and then moves to (10, 1, 0). With the translation
  // first it moves to (11, 0, 0) and then turns to (0, 11, 0).
  RwMatrixTranslate(&post, &t, rwCOMBINEPOSTCONCAT);
  RwMatrixTranslate(&pre, &t, rwCOMBINEPRECONCAT);
  ExpectNear(*RwV3dTransformPoint(&out, &p, &post), 10, 1, 0);
  ExpectNear(*RwV3dTransformPoint(&out, &p, &pre), 0, 11, 0);
}

TEST(RwMatrixTest, FlagsAreAdvisoryAndInverseUndoesAnyAffineMatrix) {
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  RwV3d s = {2, 3, 4}, t = {1, -2, 5}, axis = {1, 1, 0};
  // Unequal scales followed by a rotation give a matrix whose transpose is not its inverse, so a
  // shortcut meant for pure rotations would fail below.
  RwMatrixScale(&m, &s, rwCOMBINEREPLACE);
  RwMatrixRotate(&m, &axis, 33.0f, rwCOMBINEPOSTCONCAT);
  RwMatrixTranslate(&m, &t, rwCOMBINEPOSTCONCAT);
  m.flags = 0xFFFFFFFFu;  // engine code writes this; it must not make the maths skip anything
  RwMatrix inv;
  ASSERT_NE(RwMatrixInvert(&inv, &m), nullptr);
  RwV3d p = {0.5f, -7, 3}, q, back;
  RwV3dTransformPoint(&q, &p, &m);
  ExpectNear(*RwV3dTransformPoint(&back, &q, &inv), p.x, p.y, p.z);
  // All zero, so the determinant is 0 and no inverse exists.
  RwMatrix singular{};
  EXPECT_EQ(RwMatrixInvert(&inv, &singular), nullptr);
}

TEST(RwFrameTest, WorldMatricesFollowTheParentsAndUpdateLazily) {
  RwFrame* root = RwFrameCreate();
  RwFrame* mid = RwFrameCreate();
  RwFrame* leaf = RwFrameCreate();
  ASSERT_TRUE(root && mid && leaf);
  RwFrameAddChild(root, mid);
  RwFrameAddChild(mid, leaf);
  RwV3d up = {0, 10, 0}, right = {1, 0, 0};
  RwFrameRotate(root, &kZ, 90.0f, rwCOMBINEREPLACE);
  RwFrameTranslate(mid, &up, rwCOMBINEREPLACE);
  RwFrameTranslate(leaf, &right, rwCOMBINEREPLACE);
  // The leaf's (1, 0, 0) plus the middle frame's (0, 10, 0) is (1, 10, 0), which the root's
  // quarter turn takes to (-10, 1, 0).
  ExpectNear(RwFrameGetLTM(leaf)->pos, -10, 1, 0);
  // A direct write of the modelling matrix shows once the objects are updated.
  RwFrameGetMatrix(mid)->pos = {0, 20, 0};
  RwFrameUpdateObjects(mid);
  ExpectNear(RwFrameGetLTM(leaf)->pos, -20, 1, 0);
  EXPECT_EQ(RwFrameAddChild(leaf, root), nullptr);  // no cycles
  RwFrameDestroyHierarchy(root);
}

int gSyncs = 0;
void CountSync(RwObjectHasFrame*) {
  ++gSyncs;
}

TEST(RwFrameTest, UpdateNotifiesObjectsBelowAndDestroyOrphans) {
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrameAddChild(root, child);
  RwObjectHasFrame object{nullptr, nullptr, CountSync};
  RwObjectHasFrameSetFrame(&object, child);
  // Reset after attaching, so a sync caused by the attachment itself would not be counted.
  gSyncs = 0;
  RwFrameUpdateObjects(root);
  EXPECT_EQ(gSyncs, 1);
  RwFrameDestroy(child);
  // Destroying a frame clears the pointer in the attached object and unlinks the frame from its
  // parent, so neither is left pointing at freed memory.
  EXPECT_EQ(object.frame, nullptr);
  EXPECT_EQ(root->child, nullptr);
  RwFrameDestroy(root);
}

}  // namespace
