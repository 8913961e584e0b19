// The numeric vocabulary shared by the solver, the spherical transform and the dialog:
// one absolute tolerance, the comparison predicates built on it, angle folding and the two
// values of pi.
#ifndef QIV_NUMERIC_H
#define QIV_NUMERIC_H
// (to be completed with the predicates, wrap_angle, PI_VALUE, DEG_TO_RAD, RAD_TO_DEG, full_pi)
#endif
