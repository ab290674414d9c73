/*
 * Replaces the drawing of a shaped frame by copying an image where both give the same pixels.
 * drawControl() asks keepable() whether frame and painter qualify and has it fill a Look, the key
 * under which picture() finds the image in m_pictures or renders it through the base style. What
 * doesn't qualify goes to the base style as it came. Whatever else comes to affect a frame's
 * pixels must enter Look, its comparison and keepable(), or a picture of another look is drawn.
 */
#include "keptframestyle.h"

#include <QFrame>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

#include <cmath>

namespace {

// Looks differ in size or colour only when a window is resized or its
// palette changes; a few are plenty.
constexpr int MostPicturesKept = 32;

// The frames Qt draws with plain lines and rectangles, no antialiasing.
bool drawnWithPlainLines(int shape)
{
    return shape == QFrame::Box || shape == QFrame::Panel || shape == QFrame::WinPanel
           || shape == QFrame::HLine || shape == QFrame::VLine;
}

// A painter that puts a picture's pixels exactly where its lines would go.
bool copiesPixelForPixel(const QPainter *painter)
{
    // The picture is made at device pixel ratio 1, so scaling, rotation or a fractional offset
    // would resample it, where the lines themselves would be drawn afresh.
    const QTransform &transform = painter->transform();
    return painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster
           && painter->device()->devicePixelRatioF() == 1.0
           && transform.type() <= QTransform::TxTranslate
           && transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy())
           && !painter->testRenderHint(QPainter::Antialiasing) && painter->opacity() == 1.0
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver
           && painter->brush().style() == Qt::NoBrush;
}

}

bool KeptFrameStyle::Look::operator==(const Look &other) const
{
    return size == other.size && shape == other.shape && state == other.state
           && lineWidth == other.lineWidth && midLineWidth == other.midLineWidth
           && colours == other.colours;
}

uint qHash(const KeptFrameStyle::Look &look, uint seed)
{
    // The shift keeps a square's width and height from cancelling out in the exclusive or, which
    // would give all squares the same size hash.
    uint hash = qHash(look.size.width(), seed) ^ qHash(look.size.height() << 8, seed);
    hash ^= qHash((look.shape << 24) ^ (look.lineWidth << 16) ^ (look.midLineWidth << 8), seed);
    return hash ^ qHash(look.state, seed) ^ qHashRange(look.colours.begin(), look.colours.end(), seed);
}

KeptFrameStyle::KeptFrameStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void KeptFrameStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    Look look;
    if (element != CE_ShapedFrame || !keepable(option, painter, &look, widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->drawImage(option->rect.topLeft(), picture(look, option, widget));
}

// Fills `look` on the way, so after false it may be half filled and must not be used as a key.
bool KeptFrameStyle::keepable(const QStyleOption *option, const QPainter *painter, Look *look,
                              const QWidget *widget)
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (!frame || !drawnWithPlainLines(frame->frameShape) || frame->rect.isEmpty()
        || !copiesPixelForPixel(painter))
        return false;
    const QPalette &palette = frame->palette;
    const QPalette::ColorRole foreground = widget ? widget->foregroundRole() : QPalette::WindowText;
    look->colours = {palette.light().color().rgba(), palette.midlight().color().rgba(),
                     palette.mid().color().rgba(), palette.dark().color().rgba(),
                     palette.shadow().color().rgba(), palette.button().color().rgba(),
                     palette.color(foreground).rgba()};
    for (QRgb colour : look->colours) {
        // A translucent line blends, and a blend twice over rounds differently.
        if (qAlpha(colour) != 255)
            return false;
    }
    look->size = frame->rect.size();
    look->shape = frame->frameShape;
    // The direction sits in bit 28, clear of the two state flags: a sunken frame (4) laid out
    // right to left (1) gives 0x10000004.
    look->state = int(frame->state & (State_Sunken | State_Raised)) | (frame->direction << 28);
    look->lineWidth = frame->lineWidth;
    look->midLineWidth = frame->midLineWidth;
    return true;
}

QImage KeptFrameStyle::picture(const Look &look, const QStyleOption *option,
                               const QWidget *widget) const
{
    const auto kept = m_pictures.constFind(look);
    if (kept != m_pictures.constEnd())
        return kept.value();
    // Relies on keepable() having accepted the option, since the cast isn't checked here. The copy
    // is moved to the origin because drawControl() adds the position, so equal frames at different
    // places share one picture.
    QStyleOptionFrame frame(*qstyleoption_cast<const QStyleOptionFrame *>(option));
    frame.rect.moveTo(0, 0);
    QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The base class is called by name: the override would find this painter keepable too and come
    // back here without end, as the picture isn't stored yet.
    QProxyStyle::drawControl(CE_ShapedFrame, &frame, &painter, widget);
    // Ended before the image is stored, as copying a QImage that is still being painted copies its
    // pixels instead of sharing them.
    painter.end();
    // When full, all go at once: the 33rd look leaves just itself. Images already handed out share
    // their pixels and stay valid.
    if (m_pictures.size() >= MostPicturesKept)
        m_pictures.clear();
    m_pictures.insert(look, image);
    return image;
}
