// Compiled into every program of a sanitized build (see TOLVO_SANITIZE).
//
// Qt's raster paint engine, image and scene-graph texture caches are still held by a cycle of Qt's
// own objects when a window's test ends; LeakSanitizer reports them as indirect leaks from inside
// Qt's libraries, with no frame of ours. Only those are silenced.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QRasterPaintEngine::\n"
           "leak:QImageData::create\n"
           "leak:QImage::paintEngine\n"
           "leak:QPixmap::fromImage\n"
           "leak:QBezier::addToPolygon\n"
           "leak:QSGTexture::QSGTexture\n";
}
