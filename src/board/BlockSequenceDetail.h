#pragma once

// The sequence's block record belongs to the rules; this name stays for code that still
// includes it here.
#include "rules/BlockSequenceDetail.h"
