#pragma once

// The shape tables belong to the rules; this name stays for code that still includes it here.
#include "rules/BlockShapes.h"
