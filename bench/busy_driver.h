#pragma once

#include "engine/director.h"
#include "play_session.h"

namespace pilo::bench {

// Busy play, one measured frame per next() call: two warm-up drops (the second one
// already shows a combo), then a fresh drop every kBusyFrames frames. The same calls
// give the same frames in every session, whatever the renderer. With drawOnlyMeasured
// the frames in between drops run without drawing (for the slow software renderer).
class BusyDriver {
public:
    BusyDriver(PlaySession& s, bool drawOnlyMeasured) : s_(s), drawOnlyMeasured_(drawOnlyMeasured)
    {
        for (int i = 0; i < 2; ++i) {
            arm();
            s_.frames(PlaySession::kBusyFrames);
        }
        if (s_.play()->state().comboCount == 0) {
            scenarioBroken("no combo after two clears in a row");
        }
    }

    // Untimed work first (a new drop when the last one is over), then `measured`, which
    // must run exactly one frame.
    template <class F> void next(F&& measured)
    {
        if (inCycle_ == PlaySession::kBusyFrames) {
            arm();
            inCycle_ = 0;
        }
        measured();
        ++inCycle_;
    }

    // Where the flying cells are: equal in two sessions that saw the same frames.
    double fingerprint() const
    {
        double sum = 0;
        for (const auto& c : s_.play()->board().boardSprite()->children()) {
            sum += double(c->position().x) * 3 + double(c->position().y) + double(c->rotation());
        }
        return sum;
    }

private:
    void arm()
    {
        auto& d = Director::instance();
        d.setDrawsEveryFrame(!drawOnlyMeasured_);
        s_.armClear();
        d.setDrawsEveryFrame(true);
        s_.dropBlock();
    }

    PlaySession& s_;
    bool drawOnlyMeasured_;
    int inCycle_ = PlaySession::kBusyFrames;
};

} // namespace pilo::bench
