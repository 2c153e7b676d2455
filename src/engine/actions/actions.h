#pragma once

// The action library. How time works, which game code and its tests rely on:
//
// - The action manager steps an action once per frame with that frame's dt, from the
//   first action pass after runAction; the first step already adds the full dt.
// - An interval action of duration d ends on the first frame at which its elapsed time
//   reaches d (a microsecond's tolerance absorbs float steps). Its last update is
//   exactly update(1): a MoveBy ends exactly at start + delta, a MoveTo at its point.
// - Sequence ends at the sum of its durations. When one frame's dt crosses several
//   parts, each finished part gets update(1) and stop() in order, and instant parts
//   (call-backs, zero delays) fire exactly once, in order; DelayTime(0) then a
//   call-back fires on the first step. A call-back that stops the sequence or removes
//   its target ends the step there: no later part runs.
// - Spawn runs its parts together and ends with the longest.
// - Repeat(n) restarts its action n times; RepeatForever never ends. Both carry the
//   time past the end of one run into the next.
// - startWithTarget resets all per-run state, so an action object can run again.
//   Relative actions (MoveBy, JumpBy, ScaleBy, RotateBy) take their start value there.
// - An ease reshapes its action's time; a curve that swings back (bounce) moves the
//   current part of a sequence back but never rewinds into an earlier part.

#include "engine/actions/call_func.h"
#include "engine/actions/cardinal_spline.h"
#include "engine/actions/delay.h"
#include "engine/actions/ease.h"
#include "engine/actions/fade.h"
#include "engine/actions/jump.h"
#include "engine/actions/move.h"
#include "engine/actions/repeat.h"
#include "engine/actions/rotate.h"
#include "engine/actions/scale.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/actions/visibility.h"
