#pragma once
// Stand-in until the settings framework lands; removed when it is merged.
#include <QPushButton>
class SwitchButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* p = nullptr) : QPushButton(p) { setCheckable(true); }
};
