// What the application bench and its pages need of the main window. The main window implements
// this; tests implement it over a plain widget. Pages reach the window only through this and
// through their queued signals, so the page library never depends on the shell.
#pragma once

class QString;
class QWidget;
class tcDeviceRec;
class tcQSaveAB;

class tcBenchHost
{
public:
    virtual ~tcBenchHost() {}

    // The widget the skin is painted on: every update, resize, window-flag and updates-enabled
    // call of the bench goes to it, and it is the parent of the pages' message boxes.
    virtual QWidget* bench_widget() = 0;

    // Asks the user for the GUI access code in the restricted-access dialog, modally over
    // bench_widget(). True with the entered text in code when accepted, false when cancelled.
    // The bench compares the text's CRC itself. A host without the dialog refuses.
    virtual bool ask_access_code(QString& code)
    {
        (void)code;
        return false;
    }

    // The record of the processor the program works with, null when there is none: a correct
    // access code clears its stored locked flag.
    virtual tcDeviceRec* current_device() { return nullptr; }

    // The quick-save A/B memories of the live preset; null while there are none.
    virtual tcQSaveAB* quick_save() { return nullptr; }

    // Meters by the TCP connection instead of UDP: the mode in use, and a change of it (the
    // window stores the choice and requests meters the new way).
    virtual bool get_tcp_meters() const { return false; }
    virtual void set_tcp_meters(bool on) { (void)on; }
};
