#pragma once
#include "engine/a/a.h"
