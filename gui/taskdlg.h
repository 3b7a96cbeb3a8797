// The progress dialogs of background tasks. Each is modal: it starts its
// task when it opens, stops it on Cancel and closes 100 ms after the task is
// gone, with the result IDOK (the job ended, or OK), IDCANCEL (cancelled) or
// IDABORT (the task's threads could not be started; the job never ran).
//
//   TASKDLG           stays open after the job until OK or Cancel
//   AVITASKDLG        plays an animation in control 1000 (or closes up its
//                     space when the clip cannot be played)
//   OPTCANCELTASKDLG  closes by itself when the job ends; without leave to
//                     cancel it shows no Cancel row and cannot be closed
//   PRINTTASKDLG      shows the document name and the job's status texts in
//                     static 1001 (template 140, animation 102)
#ifndef GUI_TASKDLG_H
#define GUI_TASKDLG_H

#include "foundation/str.h"
#include "gui/avictrl.h"
#include "gui/iwsdlg.h"

class TASK;

class TASKDLG : public IWSDLG {
public:
    // task null: nothing runs, the dialog closes at once with IDOK. The
    // caller keeps task and deletes it after DoModal; the dialog deletes the
    // running copy that starting it made.
    TASKDLG(TASK* task, CWnd* parent, UINT templateId, LPCSTR title, int helpId);
    ~TASKDLG() override;

    BOOL OnInitDialog() override;
    // Starts closing with IDOK.
    virtual void OnOkCommand();
    // "Me Die Now": deletes the running copy; a task that never ran closes the
    // dialog with IDABORT. Returns 1.
    virtual LRESULT OnTaskEnded(WPARAM wParam, LPARAM lParam);
    // "Set Text": frees the text. Returns 1.
    virtual LRESULT OnTaskText(WPARAM wParam, LPARAM lParam);

    // Signals the task's stop and ends the dialog with result once the task
    // is gone. A dialog already closing keeps its first result.
    void StartClosing(UINT result);

protected:
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    TASK* m_task;
    UINT_PTR m_timerId = 0;

private:
    bool m_started = false;
};

class AVITASKDLG : public TASKDLG {
public:
    AVITASKDLG(TASK* task, UINT aviId, CWnd* parent, UINT templateId, LPCSTR title, int helpId);

    BOOL OnInitDialog() override;
    // Opens and plays the clip in a loop; false when it cannot be opened.
    virtual bool OpenAnimation();

protected:
    AVICTRL m_animation;
    UINT m_aviId;

private:
    void CloseUpAnimationSpace();
};

class OPTCANCELTASKDLG : public AVITASKDLG {
public:
    OPTCANCELTASKDLG(TASK* task, UINT aviId, bool canCancel, CWnd* parent, UINT templateId, LPCSTR title,
                     int helpId);

    BOOL OnInitDialog() override;
    // As TASKDLG, then closes with IDOK.
    LRESULT OnTaskEnded(WPARAM wParam, LPARAM lParam) override;

protected:
    // Ignored when the dialog may not be cancelled.
    void OnCancel() override;

    bool m_canCancel;
    CWnd m_cancelButton;
    CWnd m_cancelRowText;

private:
    void RemoveCancelRow();
};

class PRINTTASKDLG : public OPTCANCELTASKDLG {
public:
    PRINTTASKDLG(TASK* task, bool canCancel, LPCSTR documentName, CWnd* parent, LPCSTR title, int helpId);

    BOOL OnInitDialog() override;
    // The text becomes the document name shown in static 1001.
    LRESULT OnTaskText(WPARAM wParam, LPARAM lParam) override;

protected:
    CWnd m_documentText;
    STR m_documentName;
};

#endif
