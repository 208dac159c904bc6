#pragma once
#include <cstdint>

// The field the lifeforms live on, in pixels: seeding places them on it, an
// animal that leaves it is turned back and a food plant outside it dies, and
// the world display shows it whole.
constexpr std::int32_t FIELD_WIDTH = 640;
constexpr std::int32_t FIELD_HEIGHT = 480;
