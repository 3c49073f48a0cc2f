#pragma once

// Warns, before the general settings are applied, that the header's
// untranslated, non-translated and non-output lines will be removed. OK goes
// on, Cancel stops.

#include "dialogs/kit/DgDialog.h"

class DgEditHeaderCheck : public DgDialog {
    Q_OBJECT
public:
    explicit DgEditHeaderCheck(QWidget* parent = nullptr);
};
