#include "common/kp_util.h"

#include "common/game_context.h"

#include <sstream>

namespace pilo {

KpUtil* KpUtil::getInstance()
{
    return &GameContext::instance().util;
}

// Empty text gives no pieces, and a separator at the very end adds no empty one.
std::vector<std::string> KpUtil::split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace pilo
