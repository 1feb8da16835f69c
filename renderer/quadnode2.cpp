#include "quadnode2.h"
