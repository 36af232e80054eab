// Matrix algebra of the renderer stand-in (row vectors, affine 4 x 3).
#include "Platform/Rw/RwMatrix.h"

#include <cmath>

#include "Platform/Rw/RwMemory.h"

namespace {

// Does affine matrix arithmetic on row vectors: a point maps to x * right + y * up + z * at + pos,
// and in a product a * b the matrix a acts first. Transform, translate, rotate and scale each
// supply a second matrix to Apply, which checks the request and lets Combine replace or multiply.
// Matrix results are built in a local and stored last, so the output may be one of the inputs, and
// a failed call leaves it unchanged.
constexpr RwUInt32 kMatrixHint = rwMEMHINTDUR_EVENT | 0x0D;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Leaves out pos, so alone it suits directions; callers with points add pos themselves.
RwV3d Row(const RwV3d& v, const RwMatrix& m) {
  return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
          v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

RwV3d Add(const RwV3d& a, const RwV3d& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

RwMatrix Identity() {
  RwMatrix m{};
  m.right.x = m.up.y = m.at.z = 1.0f;
  m.flags = rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY;
  return m;
}

RwMatrix Combine(const RwMatrix& m, const RwMatrix& t, RwOpCombineType combine) {
  RwMatrix out;
  // Preconcat makes t act before m, postconcat after it. If m turns 90 degrees about z,
  // translating by (1, 0, 0) puts pos at (0, 1, 0) with preconcat and at (1, 0, 0) with
  // postconcat.
  if (combine == rwCOMBINEPRECONCAT) return *RwMatrixMultiply(&out, &t, &m);
  if (combine == rwCOMBINEPOSTCONCAT) return *RwMatrixMultiply(&out, &m, &t);
  return t;
}

RwMatrix* Apply(RwMatrix* matrix, const RwMatrix& t, RwOpCombineType combine) {
  if (matrix == nullptr || combine < rwCOMBINEREPLACE || combine > rwCOMBINEPOSTCONCAT) return nullptr;
  *matrix = Combine(*matrix, t, combine);
  return matrix;
}

RwMatrix RotationAbout(RwV3d a, RwReal angle) {
  double len = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
  RwMatrix m = Identity();
  // An axis without direction gives no rotation instead of a division by zero. Other lengths are
  // normalised, so the axis need not be a unit vector.
  if (len == 0.0) return m;
  double x = a.x / len, y = a.y / len, z = a.z / len;
  double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad), t = 1.0 - c;
  // The angle is in degrees. Axis (0, 0, 1) and 90 give right (0, 1, 0) and up (-1, 0, 0).
  m.right = {RwReal(t * x * x + c), RwReal(t * x * y + s * z), RwReal(t * x * z - s * y)};
  m.up = {RwReal(t * x * y - s * z), RwReal(t * y * y + c), RwReal(t * y * z + s * x)};
  m.at = {RwReal(t * x * z + s * y), RwReal(t * y * z - s * x), RwReal(t * z * z + c)};
  // Drops the identity flag that Identity set.
  m.flags = rwMATRIXTYPEORTHONORMAL;
  return m;
}

}  // namespace

RwMatrix* RwMatrixCreate() {
  RwMatrix* m = static_cast<RwMatrix*>(RwMalloc(sizeof(RwMatrix), kMatrixHint));
  if (m != nullptr) *m = Identity();
  return m;
}

RwBool RwMatrixDestroy(RwMatrix* matrix) {
  if (matrix == nullptr) return FALSE;
  RwFree(matrix);
  return TRUE;
}

RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix) {
  if (matrix != nullptr) *matrix = Identity();
  return matrix;
}

RwMatrix* RwMatrixMultiply(RwMatrix* out, const RwMatrix* a, const RwMatrix* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
  // Flags start at 0, so a product claims neither type nor identity, whatever its inputs say.
  RwMatrix r{};
  r.right = Row(a->right, *b);
  r.up = Row(a->up, *b);
  r.at = Row(a->at, *b);
  // pos is a point, so b's offset applies to it; the other three rows are directions.
  r.pos = Add(Row(a->pos, *b), b->pos);
  *out = r;
  return out;
}

RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine) {
  return transform == nullptr ? nullptr : Apply(matrix, *transform, combine);
}

RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine) {
  if (translation == nullptr) return nullptr;
  RwMatrix t = Identity();
  t.pos = *translation;
  return Apply(matrix, t, combine);
}

RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine) {
  return axis == nullptr ? nullptr : Apply(matrix, RotationAbout(*axis, angle), combine);
}

RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine) {
  if (scale == nullptr) return nullptr;
  RwMatrix t = Identity();
  t.right.x = scale->x;
  t.up.y = scale->y;
  t.at.z = scale->z;
  // Scaled rows are in general not of unit length, so the flags from Identity must go.
  t.flags = 0;
  return Apply(matrix, t, combine);
}

RwMatrix* RwMatrixInvert(RwMatrix* out, const RwMatrix* in) {
  if (out == nullptr || in == nullptr) return nullptr;
  const RwV3d &r = in->right, &u = in->up, &a = in->at;
  double c00 = double(u.y) * a.z - double(u.z) * a.y, c01 = double(r.z) * a.y - double(r.y) * a.z;
  double c02 = double(r.y) * u.z - double(r.z) * u.y;
  double det = r.x * c00 + u.x * c01 + a.x * c02;
  // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
  // inverted, with large elements.
  if (det == 0.0 || !std::isfinite(det)) return nullptr;
  double k = 1.0 / det;
  RwMatrix m{};
  m.right = {RwReal(c00 * k), RwReal(c01 * k), RwReal(c02 * k)};
  m.up = {RwReal((double(u.z) * a.x - double(u.x) * a.z) * k),
          RwReal((double(r.x) * a.z - double(r.z) * a.x) * k),
          RwReal((double(r.z) * u.x - double(r.x) * u.z) * k)};
  m.at = {RwReal((double(u.x) * a.y - double(u.y) * a.x) * k),
          RwReal((double(r.y) * a.x - double(r.x) * a.y) * k),
          RwReal((double(r.x) * u.y - double(r.y) * u.x) * k)};
  // The inverse must take the old pos to the origin, so pos goes through the inverted rows and is
  // negated: a plain move by (5, 0, 0) becomes (-5, 0, 0).
  RwV3d p = Row(in->pos, m);
  m.pos = {-p.x, -p.y, -p.z};
  m.flags = in->flags;
  *out = m;
  return out;
}

RwMatrix* RwMatrixUpdate(RwMatrix* matrix) {
  // Has nothing to recompute, as the functions here work from the rows and never test the flags.
  return matrix;
}

RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  if (out == nullptr || in == nullptr || matrix == nullptr) return nullptr;
  // Each result is complete before it is stored, so out may equal in. A count of 0 or less writes
  // nothing and still returns out.
  for (RwInt32 i = 0; i < count; ++i) out[i] = Add(Row(in[i], *matrix), matrix->pos);
  return out;
}

RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  if (out == nullptr || in == nullptr || matrix == nullptr) return nullptr;
  // Directions do not move with the matrix, so pos is left out.
  for (RwInt32 i = 0; i < count; ++i) out[i] = Row(in[i], *matrix);
  return out;
}

RwV3d* RwV3dTransformPoint(RwV3d* out, const RwV3d* in, const RwMatrix* matrix) {
  return RwV3dTransformPoints(out, in, 1, matrix);
}
