#pragma once
#include "engine/math/color.h"
