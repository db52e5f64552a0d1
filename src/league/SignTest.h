#pragma once

namespace league {

// The exact one-sided binomial (sign) test of a pair's games, draws left out: the chance that
// a player who wins each game with even odds wins `wins` or more of `wins + losses`. Small
// values say the player is the stronger one; 1 when no game was decided.
double SignTestPValue(int wins, int losses);

}  // namespace league
