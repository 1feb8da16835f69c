#include "stereoaccuracy.h"
