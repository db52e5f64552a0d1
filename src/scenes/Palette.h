#pragma once

#include "engine/Display.h"

// The colours the scenes give their texts, backgrounds and tints, in one place. The pictures
// themselves are drawn in their colours by Artwork.
namespace palette {

inline constexpr engine::Color white{1, 1, 1, 1};
inline constexpr engine::Color heading{0.62f, 0.72f, 0.95f, 1};  // titles and captions
inline constexpr engine::Color caption{0.78f, 0.84f, 1.0f, 1};   // the rows of a panel
inline constexpr engine::Color number{1.0f, 0.93f, 0.62f, 1};    // counts, hints, names
inline constexpr engine::Color title{1.0f, 0.86f, 0.35f, 1};     // the game's name
inline constexpr engine::Color level{0.55f, 0.9f, 0.75f, 1};     // the speed level
inline constexpr engine::Color keyHint{0.75f, 0.8f, 0.95f, 1};   // a hold slot's key
inline constexpr engine::Color holdTint{0.42f, 0.48f, 0.66f, 1};
inline constexpr engine::Color warning{1.0f, 0.55f, 0.5f, 1};  // a lost connection
inline constexpr engine::Color brick{0.22f, 0.24f, 0.32f, 1};  // the shape maker's grid
inline constexpr engine::Color gameBackground{0.11f, 0.12f, 0.18f, 1};
inline constexpr engine::Color menuBackground{0.07f, 0.08f, 0.13f, 1};

}  // namespace palette
