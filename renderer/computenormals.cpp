#include "computenormals.h"
