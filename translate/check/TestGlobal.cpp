#include "translate/check/TestGlobal.h"

int TestGlobal::check(int)
{
    return 1;
}
