#pragma once
// The ride and route windows, created by the overview at their first use.

class QWidget;
class RecordWindow;
struct AppContext;

RecordWindow *createFrmNeuTE(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmAltTE(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmNeuStrecken(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmAltStrec(AppContext &ctx, QWidget *owner);
