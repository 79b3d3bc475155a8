#pragma once
#include "engine/b/b.h"
#include "engine/d/d.h"
