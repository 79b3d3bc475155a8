#pragma once
#include "game/x/x.h"
