#pragma once

// A stand-in for the MIDI list window and the piano roll until the MIDI
// windows exist: a child frame over the score document's song that tells how
// many events the song holds. Closing it tells the main frame.

#include <QMdiSubWindow>
#include <QPointer>

class CDwScrDoc;
class QLabel;

class MidiFramePlaceholder : public QMdiSubWindow {
    Q_OBJECT
public:
    static constexpr int kPianoRoll = 0;
    static constexpr int kListWindow = 2;

    MidiFramePlaceholder(int kind, CDwScrDoc& document, QObject* mainFrame, QWidget* parent = nullptr);
    ~MidiFramePlaceholder() override;

    int kind() const { return m_kind; }
    void refresh();

private:
    int m_kind;
    CDwScrDoc& m_document;
    QLabel* m_text;
    QPointer<QObject> m_mainFrame;
};
