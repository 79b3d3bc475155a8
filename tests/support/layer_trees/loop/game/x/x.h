#pragma once
#include "engine/a/a.h"
#include "game/y/y.h"
