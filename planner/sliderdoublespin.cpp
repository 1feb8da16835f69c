#include "sliderdoublespin.h"
