#pragma once
// Edits one text item of a plot (title or footer): shown or not, text of at most three
// lines, font and colour, with a preview in the text field itself.

#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_plot_titlefooter;
}

class ui_plot_titlefooter : public QWidget
{
    Q_OBJECT
public:
    explicit ui_plot_titlefooter(QWidget* parent = nullptr);
    ~ui_plot_titlefooter() override;

    void setGroupTitle(const QString& title);
    void setItemEnabled(bool on);
    bool isItemEnabled() const;
    // An empty text keeps the remembered one.
    void setText(const QString& text);
    // Empty while the item is switched off; otherwise what the field holds now.
    QString text() const;
    QString rememberedText() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setTextFont(const QFont& font);
    QFont textFont() const;

public Q_SLOTS:
    void textChanged();
    void textGroupBoxToggled(bool on);
    void showColorDialog();
    void showFontDialog();

private:
    void refreshPreview();

    struct PrivateData;
    std::unique_ptr<Ui::ui_plot_titlefooter> ui;
    std::unique_ptr<PrivateData> d;
};
