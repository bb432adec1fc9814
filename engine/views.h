#pragma once
// Everything drawn on a page: the view base (background, frame), stretchable views, memos,
// lines, shapes, pictures and subreports.
//
// Drawing (SetupDrawing, FillBackground, PaintFrame, Draw) lives in view_drawing.cpp and the
// memo measurements (CalcHeight, CalcWidth) in memo_measure.cpp, the memo parts of split bands in
// memo_split.cpp; memo evaluation is in memo_evaluate.cpp.
#include "engine/component.h"
#include "engine/frame.h"

#include <QImage>
#include <QStringList>

class TfrxDataSet;
class TfrxReportPage;

// What drawing a prepared memo resolves in the call rather than in the memo: the page count and
// copy number of the deferred markers, and the printer's scale. A page the preview holds is
// drawn by printing and read by export too, so nothing of it may be left changed by a drawing.
struct TfrxMemoOutput {
    int TotalPages = 0;
    int CopyNo = 0;
    double PrintScale = 1;
};

class TfrxView : public TfrxReportComponent {
public:
    using TfrxReportComponent::TfrxReportComponent;
    QString ClassName() const override { return QStringLiteral("TfrxView"); }
    TfrxObjectKinds Kinds() const override { return okView; }

    // SetupDrawing, FillBackground, PaintFrame, in this order.
    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
    // Device rectangle FX, FY, FX1, FY1 (rounded, ties to even), FDX, FDY and the device frame width.
    virtual void SetupDrawing(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
    virtual void FillBackground();
    virtual void PaintFrame();

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    TfrxAlign Align = baNone;
    bool Printable = true;
    TfrxShiftMode ShiftMode = smAlways;
    int GroupIndex = 0;
    int Restrictions = 0;
    QString OnAfterData, OnAfterPrint, OnBeforePrint, OnPreviewClick, OnPreviewDblClick;
    QString Hint;
    bool ShowHint = true;
    TColor Color = clNone;
    TBrushStyle BrushStyle = bsSolid;
    TfrxFrame Frame;
    int Cursor = 0;
    QString TagStr;
    QString URL;

    bool IsPrinting = false;  // drawn on a printer (Printable decides whether it is drawn at all)

protected:
    // The device rectangle of a box other than the view's own bounds (absolute position and
    // size at scale 1), for views that resolve their drawn box in the drawing call.
    void SetupDrawingAt(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY,
                        double AbsX, double AbsY, double AWidth, double AHeight);
    void FillBackgroundWith(TColor color);
    void PaintFrameOf(const TfrxFrame &frame);

    // Drawing scratch: the device rectangle and scales of the drawing under way.
    QPainter *FCanvas = nullptr;
    int FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0;
    int FFrameWidth = 0;
    double FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
};

class TfrxStretcheable : public TfrxView {
public:
    using TfrxView::TfrxView;
    QString ClassName() const override { return QStringLiteral("TfrxStretcheable"); }

    // Height the content needs; the base keeps the design height.
    virtual double CalcHeight() { return Height(); }
    // Splitting over pages, for a band output in parts. BeginSplit starts from the whole
    // content. SplitPart makes the view the part of what is left that fits into `space` pixels
    // below its top (with `atLeastOne`, the smallest part even when it does not fit) and returns
    // the part's height, or 0 and leaves the view as it was when nothing fits. After the part
    // is output, NextPart makes the view what is left, while HasMoreParts. The defaults split
    // nothing, so such a view goes on a page whole.
    virtual void BeginSplit() {}
    virtual double SplitPart(double space, bool atLeastOne) { (void)space; (void)atLeastOne; return 0; }
    virtual bool HasMoreParts() { return false; }
    virtual void NextPart() {}

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    TfrxStretchMode StretchMode = smDontStretch;
};

class TfrxCustomMemoView : public TfrxStretcheable {
public:
    explicit TfrxCustomMemoView(TfrxComponent *AParent = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrxCustomMemoView"); }
    TfrxObjectKinds Kinds() const override { return okView | okMemo; }

    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
    double CalcHeight() override;
    // Width the text needs on one line per paragraph (AutoWidth).
    virtual double CalcWidth();
    // A part is the whole wrapped lines that fit, given back as the memo's text: the paragraph
    // cut between two lines ends the part (LastParaBreak) and starts the rest (FirstParaBreak).
    // A rotated memo does not split.
    void BeginSplit() override;
    double SplitPart(double space, bool atLeastOne) override;
    bool HasMoreParts() override { return !FSplitRest.isEmpty(); }
    void NextPart() override;
    // Expands the text in place (data field, bracketed expressions, highlight, SuppressRepeated).
    void EvaluateData() override;
    // The text with its first "[TOTALPAGES]" (any case) replaced by the page count.
    QString ComponentText() const override;
    // Replaces the first "[TotalPages#]" by TotalPages and the first "[CopyName#]" by the copy's
    // name; the export driver calls it on its own copy of a page before a memo is exported.
    void ApplyDeferredMacros();
    // The text with those markers replaced, the memo unchanged.
    QStringList DeferredText(int totalPages, int copyNo) const;
    // Draws the memo as output shows it: deferred markers replaced, the highlight's colour and
    // font, an AutoWidth memo at the width its text needs. Unlike Draw, it changes nothing of
    // the memo (beyond the drawing scratch) and leaves its siblings where they are.
    void DrawOutput(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY,
                    const TfrxMemoOutput &output);
    // AutoWidth: the memo takes the width its text needs on one line per paragraph, keeping its
    // right edge when right-aligned and its centre when centred; the parent realigns its views.
    void ApplyAutoWidth();

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    // Text as one string: every line followed by CR LF (empty for no lines).
    QString Text() const;
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    void SetText(const QString &value);
    static QStringList SplitLines(const QString &value);

    TfrxDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TfrxDataSet *value);
    QString DataSetName() const;
    void SetDataSetName(const QString &value);

    QStringList Memo;
    bool AutoWidth = false;
    bool AllowExpressions = true;
    bool AllowHTMLTags = false;
    double CharSpacing = 0;
    bool Clipped = true;
    QString DataField;
    TfrxFormat DisplayFormat;
    QString ExpressionDelimiters = QStringLiteral("[,]");
    TfrxCustomMemoView *FlowTo = nullptr;
    QString FlowToName;  // kept until the memo can be found after loading
    double GapX = 2;
    double GapY = 1;
    TfrxHAlign HAlign = haLeft;
    bool HideZeros = false;
    TfrxHighlight Highlight;
    double LineSpacing = 2;
    double ParagraphGap = 0;
    int Rotation = 0;
    bool RTLReading = false;
    QString Style;
    bool SuppressRepeated = false;
    bool Underlines = false;
    bool UseDefaultCharset = false;
    bool WordBreak = false;
    bool WordWrap = true;
    bool Wysiwyg = true;
    TfrxVAlign VAlign = vaTop;
    bool FirstParaBreak = false;
    bool LastParaBreak = false;

    // Run time: the value of the last expression (or the field), the last printed text for
    // SuppressRepeated (null at the start of a run), and what output needs for the markers.
    QVariant Value;
    QVariant LastValue;
    int TotalPages = 0;
    int CopyNo = 0;
    double PrintScale = 1;

    // The part of the text between delimiters (text expansion); public for the table tests.
    static QString ExpandText(TfrxCustomMemoView *memo, const QString &text);

private:
    // Left (relative to the parent) and width an AutoWidth memo takes for that text.
    std::pair<double, double> autoWidthBox(const QStringList &text, double printScale) const;
    void drawText(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY,
                  const QStringList &text, double absLeft, double width, double printScale);

    TfrxDataSet *FDataSet = nullptr;
    QString FDataSetName;
    // Split state: the text not yet output, whether it starts inside a paragraph, and whether
    // the whole memo ends inside one (its own LastParaBreak when the split began).
    QStringList FSplitRest;
    bool FSplitRestContinues = false;
    bool FSplitEndsOpen = false;
};

class TfrxMemoView : public TfrxCustomMemoView {
public:
    using TfrxCustomMemoView::TfrxCustomMemoView;
    QString ClassName() const override { return QStringLiteral("TfrxMemoView"); }
};

class TfrxSysMemoView : public TfrxCustomMemoView {
public:
    using TfrxCustomMemoView::TfrxCustomMemoView;
    QString ClassName() const override { return QStringLiteral("TfrxSysMemoView"); }
};

class TfrxCustomLineView : public TfrxStretcheable {
public:
    explicit TfrxCustomLineView(TfrxComponent *AParent = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrxCustomLineView"); }
    TfrxObjectKinds Kinds() const override { return okView | okLine; }

    // Only the frame side (or the diagonal) and the arrow heads. A straight line is drawn as one
    // side: vertical when it is not wider than high; the line itself keeps its bounds.
    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    bool Diagonal = false;
    bool ArrowStart = false;
    bool ArrowEnd = false;
    bool ArrowSolid = false;
    int ArrowLength = 20;
    int ArrowWidth = 5;
};

class TfrxLineView : public TfrxCustomLineView {
public:
    using TfrxCustomLineView::TfrxCustomLineView;
    QString ClassName() const override { return QStringLiteral("TfrxLineView"); }
};

class TfrxShapeView : public TfrxView {
public:
    explicit TfrxShapeView(TfrxComponent *AParent = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrxShapeView"); }
    TfrxObjectKinds Kinds() const override { return okView | okShape; }

    // The figure filled with Color and outlined with the frame pen, instead of background and sides.
    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    int Curve = 0;
    TfrxShapeKind Shape = skRectangle;
};

class TfrxPictureView : public TfrxView {
public:
    explicit TfrxPictureView(TfrxComponent *AParent = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrxPictureView"); }
    TfrxObjectKinds Kinds() const override { return okView | okPicture; }

    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    QImage Picture;
    bool AutoSize = false;
    bool Center = false;
    bool KeepAspectRatio = true;
    bool Stretched = true;
    bool Transparent = false;
    int ImageIndex = -1;  // entry in the prepared pages' picture cache
};

class TfrxSubreport : public TfrxView {
public:
    using TfrxView::TfrxView;
    QString ClassName() const override { return QStringLiteral("TfrxSubreport"); }
    void Draw(QPainter *Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

    void WriteProperties(TfrxPropWriter &w) const override;
    bool ReadProperty(const QString &name, const QString &value) override;

    TfrxReportPage *SubreportPage = nullptr;  // the report page it runs ("Page" when stored)
    QString PageName;                // kept until the page can be found
    bool PrintOnParent = false;
};
