#pragma once
#include "engine/c/c.h"
