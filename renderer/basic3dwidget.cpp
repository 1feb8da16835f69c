#include "basic3dwidget.h"
