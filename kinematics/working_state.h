// Private to the kinematic core: the working state of one conversion and the models that run on
// it. Every angle in here is in radians; units change only in the solver frame.
#ifndef QIV_WORKING_STATE_H
#define QIV_WORKING_STATE_H

#include <algorithm>
#include <cmath>

#include "kinematics.h"
#include "numeric.h"

struct WorkingState {
    double i;
    double j;
    double k;
    double angle[ANGLE_SLOT_COUNT];  // indexed by AngleSlot
    double pi;                       // full_pi()
    int solutions;                   // to angles: the first this many are wanted (1..4)
};

// A vector within TOLERANCE of unit length is used unnormalised, so a component may exceed 1 in
// magnitude by about 1e-6; clamping keeps acos and asin real instead of returning NaN.
inline double clamped_acos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
inline double clamped_asin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// C of the solution half a turn away from c, brought down by one turn at most.
inline double opposite_c(double c, double pi) {
    double opposite = pi + c;
    if (greater_or_near(opposite, 2.0 * pi)) {
        opposite = opposite - 2.0 * pi;
    }
    return opposite;
}

using ModelStep = void (*)(WorkingState&);

// models_ac.cpp: types 0 and 7.
void ac_to_vector(WorkingState& w);
void ac_type0_to_angles(WorkingState& w);
void ac_type7_to_angles(WorkingState& w);

// models_single.cpp: type 4 (A-B), type 6 (B only), type 8 (A only).
void ab_to_vector(WorkingState& w);
void ab_to_angles(WorkingState& w);
void b_only_to_vector(WorkingState& w);
void b_only_to_angles(WorkingState& w);
void a_only_to_vector(WorkingState& w);
void a_only_to_angles(WorkingState& w);

// models_nutating.cpp: types 1 and 2.
void nutating1_to_vector(WorkingState& w);
void nutating1_to_angles(WorkingState& w);
void nutating2_to_vector(WorkingState& w);
void nutating2_to_angles(WorkingState& w);

// models_tilt.cpp: type 3 (B tilt) and type 5 (A tilt), each with C.
void tilt_b_to_vector(WorkingState& w);
void tilt_b_to_angles(WorkingState& w);
void tilt_a_to_vector(WorkingState& w);
void tilt_a_to_angles(WorkingState& w);

#endif
