#pragma once

class QSettings;

// Empties the settings store and writes it back; false when the store could
// not be written, so the old keys are still there.
bool resetSettings(QSettings& settings);
