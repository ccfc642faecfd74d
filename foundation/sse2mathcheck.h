#pragma once

// Included by a unit whose results depend on roundings to single precision
// (a quotient stored as float before it is used). x87 math keeps extended
// precision and this compiler then drops those roundings, so the unit would
// compute other results than in the x86_64 flavour: such a build is refused.
#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error "this unit needs SSE2 floating point (-msse2 -mfpmath=sse), not x87"
#endif
