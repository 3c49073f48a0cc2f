#pragma once

// The braille display: on or off, the model, the serial port number, the
// speed, the cells by which the line is shifted (at most half the model's
// cells while the display is on) and whether its keys move the caret.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;

class DgPin : public DgDialog {
    Q_OBJECT
public:
    struct Model {
        std::string_view name;
        int cells;
    };
    static const std::array<Model, 13> kModels;
    static const std::array<std::string_view, 9> kSpeeds;
    static constexpr int kDefaultSpeed = 1; // "2400"

    explicit DgPin(QWidget* parent = nullptr);

    std::string modelName;
    std::string speedText;
    int displayOn = 0;
    int portNumber = 1;
    int shiftCells = 5;
    int followCaret = 0;
    int displayKeysOn = 0;

    QListWidget* modelList() const { return m_models; }
    QComboBox* speedBox() const { return m_speed; }
    QCheckBox* onBox() const { return m_on; }
    QSpinBox* portBox() const { return m_port; }
    QSpinBox* shiftBox() const { return m_shift; }
    QCheckBox* keysBox() const { return m_keys; }

protected:
    void onInitDialog() override;

private:
    void onOk();

    QCheckBox* m_on;
    QListWidget* m_models;
    QSpinBox* m_port;
    QComboBox* m_speed;
    QSpinBox* m_shift;
    QCheckBox* m_follow;
    QCheckBox* m_keys;
};
