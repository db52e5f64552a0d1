#pragma once

#include <filesystem>
#include <optional>

#include "engine/Image.h"

// Reads a PNG picture (a screenshot, say) into RGBA, row 0 at the top; nothing if it cannot.
std::optional<engine::Image> ReadPng(const std::filesystem::path& file);
