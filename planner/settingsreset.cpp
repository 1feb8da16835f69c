/*
 * Clears all keys, syncs to storage, and reports false only on an access error.
 */
#include "settingsreset.h"

#include <QSettings>

bool resetSettings(QSettings& settings)
{
    settings.clear();
    settings.sync();
    return settings.status() != QSettings::AccessError;
}
