#pragma once

// Mesa unloads its DRI driver when the X display closes, before the leak
// check runs at exit; the check then cannot name the driver's frames and the
// suppressions for it do not apply. Keeping every loaded driver mapped until
// exit lets the check name them. Call it once GL has been used.
void keepGlDriversLoaded();
