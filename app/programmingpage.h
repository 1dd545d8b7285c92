#pragma once

#include "configrecords.h"

#include <QList>
#include <QTime>
#include <QVariant>
#include <QWidget>

class DimmerConfig;
class QStandardItemModel;
class SliderWidget;

namespace Ui {
class ProgrammingPage;
}

// The Programming page: the 128 scenes and the program of scenes.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class ProgrammingPage : public QWidget
{
    Q_OBJECT

public:
    // Rows and columns of the program preview grid (24 channels).
    static constexpr int PreviewRows = 6;
    static constexpr int PreviewColumns = 4;

    explicit ProgrammingPage(QWidget *parent = nullptr);
    ~ProgrammingPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

    // Shows scene `index` (0-based) of the record on the scene page without writing back.
    void showScene(int index);
    // Lists the program's steps anew and previews the first one.
    void rebuildProgramList();

signals:
    // A control wrote into the record. `step` names the change for the undo
    // history; quick successive changes of `control` to the same `target`
    // (the scene it edited) make one step (null control: the change is a
    // step of its own).
    void edited(const QString &step, const QObject *control, const QVariant &target);

public slots:
    void editedObjectChanged(int _index);
    void setEditedScene(int _index);
    void copyScene();
    void pasteScene();
    void setSceneFadeIn(QTime _time);
    void setSceneDuration(QTime _time);
    void addProgramStep();
    void delProgramStep();
    void moveStepUp();
    void moveStepDown();
    void setChannelValue(int _channel, int _value);
    void updateChannelsPrev(QList<quint8> _values);
    void showSceneInfo(int _currIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Index of the scene the scene page edits, or -1 without a record.
    int editedSceneIndex() const;
    void buildSliders();
    // Marks the time fields that cannot show the shown scene's stored times.
    void updateTimeMarks(const SceneConfig &scene);
    void buildPreviewModel();
    void fitSlidersToList();
    void moveStep(int from, int to);

    Ui::ProgrammingPage *ui;
    DimmerConfig *m_config = nullptr;
    QList<SliderWidget *> m_sliders;
    QStandardItemModel *m_previewModel = nullptr;
    // Levels and times of the last copied scene; a dark scene before any copy.
    SceneConfig m_sceneClipboard;
};
