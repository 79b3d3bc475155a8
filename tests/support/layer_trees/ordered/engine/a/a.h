#pragma once
#include "engine/b/b.h"
#include "engine/c/c.h"
