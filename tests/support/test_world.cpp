#include "test_world.h"
