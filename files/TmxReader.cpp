// Reading TMX maps: the XML goes through Qt's stream reader, so this part
// builds with the Qt side (karo_core); the writing half, which karo-export
// uses, needs no Qt.

#include "files/TmxFile.h"

#include "files/LittleEndian.h"
#include "files/PictureReader.h"
#include "files/ReadFiles.h"
#include "model/CollisionCode.h"
#include "model/MapRecord.h"
#include "model/Names.h"
#include "model/TileDedup.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Takes long long so that ids up to 4294967295 print as they are; an int parameter would turn the
// upper half negative.
std::string Num(long long v) { return std::to_string(v); }

std::string CellName(int x, int y) { return "(" + Num(x) + ", " + Num(y) + ")"; }

/// The reader's state: the XML stream and the first refusal, which stops
/// the walk.
class TmxReader {
public:
    // Copies neither the bytes nor the loader: fromRawData only points at the span, and loadTsx_
    // is a reference. Both must outlive the reader.
    TmxReader(std::span<const uint8_t> bytes, std::string mapFolder, const TsxLoader& loadTsx)
        : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))),
          xml_(bytes_),
          mapFolder_(std::move(mapFolder)), loadTsx_(loadTsx)
    {
    }

    // Walks the document once, then turns the outcome into a result. It moves map_ out at the end,
    // so a reader serves a single call.
    TmxParseResult Read()
    {
        // Data of nothing but white space counts as empty too. When NextStart returns false it has
        // already recorded the refusal, so no branch here handles that case.
        if (QByteArrayView(bytes_).trimmed().isEmpty())
            Fail("is empty.");
        else if (NextStart() && xml_.name() != u"map")
            Fail("is no TMX map: its first element is <" + xml_.name().toString().toStdString() + ">.");
        if (ok_)
            ReadMap();
        // The loops of the walk end the same way at a closing tag and at broken XML. Only this
        // check tells them apart; without it a file cut off after its first layer would pass as a
        // whole map.
        if (ok_ && xml_.hasError())
            XmlFail(xml_);
        if (ok_ && map_.layers.empty())
            Fail("has no tile layer.");
        TmxParseResult result;
        result.ok = ok_;
        result.message = message_;
        if (ok_)
            result.map = std::move(map_);
        return result;
    }

private:
    // Keeps the first refusal and drops later ones, which would mostly be consequences of it. The
    // text follows "The map ", so why begins with a verb. The result is false in each case, so
    // that a bool method can end with return Fail(...).
    bool Fail(const std::string& why)
    {
        if (ok_) {
            ok_ = false;
            message_ = "The map " + why;
        }
        return false;
    }

    /// Refuses XML that is not well formed: the map's own, or with source
    /// the external tile set's.
    void XmlFail(const QXmlStreamReader& xml, const std::string& source = "")
    {
        // The parser's text may end in a full stop, and the message adds its own; the stops are
        // cut so that they don't double.
        std::string why = xml.errorString().toStdString();
        while (!why.empty() && why.back() == '.')
            why.pop_back();
        Fail((source.empty() ? std::string("is") : "names the tile set '" + source + "', which is") +
             " not well-formed XML: line " + Num(xml.lineNumber()) + ": " + why + ".");
    }

    /// Moves to the next start element of the document; false at its end.
    bool NextStart()
    {
        // atEnd() also turns true on an error, so the loop ends on broken XML as well; the check
        // after it separates the two cases.
        while (!xml_.atEnd()) {
            if (xml_.readNext() == QXmlStreamReader::StartElement)
                return true;
        }
        if (xml_.hasError())
            XmlFail(xml_);
        else
            Fail("is empty.");
        return false;
    }

    // A missing attribute and an empty one both give "", so callers that must tell them apart have
    // to ask hasAttribute.
    static std::string Attr(const QXmlStreamReader& xml, const char* name)
    {
        return xml.attributes().value(QLatin1String(name)).toString().toStdString();
    }

    /// An integer attribute from low to high; a missing one is fallback.
    /// where follows the attribute in a message: "" or " in the layer 'x'".
    bool IntAttr(const QXmlStreamReader& xml, const char* name, long long low, long long high, long long fallback,
                 long long& out, const std::string& where = "")
    {
        // The fallback is not checked against low and high. Callers use that: with low 1 and
        // fallback 0, a 0 in out can only mean that the attribute is missing. On a refusal out
        // stays unset, so the caller must return before it reads it.
        const QStringView text = xml.attributes().value(QLatin1String(name));
        if (text.isEmpty()) {
            out = fallback;
            return true;
        }
        bool ok = false;
        const long long v = text.toLongLong(&ok);
        // Text that is no number, or too large for a long long, leaves ok false and is refused
        // like a value out of range.
        if (!ok || v < low || v > high)
            return Fail("has " + std::string(name) + "=\"" + text.toString().toStdString() + "\"" + where +
                        "; it takes " + Num(low) + " to " + Num(high) + ".");
        out = v;
        return true;
    }

    // Expects xml_ on the <map> start element. The size is stored before any child is read,
    // because ReadLayer measures each layer against it.
    void ReadMap()
    {
        const std::string orientation = Attr(xml_, "orientation");
        if (orientation != "orthogonal") {
            Fail("is " + (orientation.empty() ? std::string("of no orientation") : orientation) +
                 "; KARO reads orthogonal maps.");
            return;
        }
        if (Attr(xml_, "infinite") == "1") {
            Fail("is infinite; KARO reads maps of a fixed size (uncheck Infinite in Tiled's map properties).");
            return;
        }
        long long w, h, tw, th;
        if (!IntAttr(xml_, "width", 1, TmxMaxMapSide, 0, w) || !IntAttr(xml_, "height", 1, TmxMaxMapSide, 0, h) ||
            !IntAttr(xml_, "tilewidth", 1, 4096, 0, tw) || !IntAttr(xml_, "tileheight", 1, 4096, 0, th))
            return;
        // The ranges above start at 1, so a 0 here is the fallback of a missing attribute; a
        // written width="0" has already been refused.
        if (w == 0 || h == 0 || tw == 0 || th == 0) {
            Fail("gives no width, height or tile size.");
            return;
        }
        map_.width = int(w);
        map_.height = int(h);
        map_.tileWidth = int(tw);
        map_.tileHeight = int(th);
        // readNextStartElement steps to the next child and returns false at the parent's end tag.
        // Each branch therefore has to consume its element up to its end tag, or the loop would go
        // on inside it; a branch that fails may stop anywhere, since ok_ ends the loop.
        while (ok_ && xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == u"tileset")
                ReadTileSetReference();
            else if (name == u"layer")
                ReadLayer();
            else if (name == u"group")
                Fail("has group layers; KARO reads maps whose tile layers stand at the top.");
            else if (name == u"properties")
                ReadMapProperties();
            else
                xml_.skipCurrentElement();
        }
    }

    // Looks for the custom property called "name" and takes it as the map's name; other properties
    // are skipped. If it occurs twice, the later one wins. Broken XML ends the loop quietly and is
    // reported by Read.
    void ReadMapProperties()
    {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"property" || Attr(xml_, "name") != "name") {
                xml_.skipCurrentElement();
            } else if (xml_.attributes().hasAttribute(QLatin1String("value"))) {
                map_.name = Attr(xml_, "value");
                xml_.skipCurrentElement();
            } else {
                // Text of several lines is the element's content.
                map_.name = xml_.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
            }
        }
    }

    void ReadTileSetReference()
    {
        // The upper limit TmxIdMask keeps the first id clear of the flag bits that share a gid
        // with it. The fallback 0 marks a missing attribute.
        long long first;
        if (!IntAttr(xml_, "firstgid", 1, TmxIdMask, 0, first, " in a tile set"))
            return;
        if (first == 0) {
            Fail("has a tile set without firstgid.");
            return;
        }
        const std::string source = Attr(xml_, "source");
        TmxTileSet set;
        set.firstGid = uint32_t(first);
        if (source.empty()) {
            // An embedded set names its image relative to the map's folder, an external one
            // relative to the folder the loader reports. ImportTmx resolves the image path against
            // this field.
            set.imageFolder = mapFolder_;
            ReadTileSetBody(xml_, set, "");
        } else {
            // The reference's own content is not used. Skipping it leaves xml_ at its end tag,
            // ready for the map's next child, while the body comes from a second stream.
            xml_.skipCurrentElement();
            std::vector<uint8_t> bytes;
            std::string folder, error;
            // An empty loader is allowed: maps with embedded sets still read, and an external set
            // is refused here.
            if (!loadTsx_ || !loadTsx_(source, bytes, folder, error)) {
                Fail("names the tile set '" + source + "', which cannot be read: " + error);
                return;
            }
            set.imageFolder = folder;
            // The stream reads straight from bytes without a copy. bytes is declared before tsx in
            // the same block, so it outlives the stream; it must not be changed while tsx is in
            // use.
            QXmlStreamReader tsx(
                QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
            if (!tsx.readNextStartElement() || tsx.name() != u"tileset") {
                if (tsx.hasError())
                    XmlFail(tsx, source);
                else
                    Fail("names '" + source + "', which is no TSX tile set.");
                return;
            }
            ReadTileSetBody(tsx, set, source);
            // Read checks only the map's own stream, so an error that ended the loop over the
            // external set has to be caught here.
            if (ok_ && tsx.hasError())
                XmlFail(tsx, source);
        }
        if (ok_)
            map_.tileSets.push_back(std::move(set));
    }

    /// Reads the attributes and children of a <tileset> element at xml.
    void ReadTileSetBody(QXmlStreamReader& xml, TmxTileSet& set, const std::string& source)
    {
        set.name = Attr(xml, "name");
        const std::string where = source.empty() ? "the tile set '" + set.name + "'" : "the tile set '" + source + "'";
        const std::string in = " in " + where;
        long long tw, th, spacing, margin, columns;
        // A missing columns becomes -1; AssembleTmxImport compares the count only when it is above
        // 0, so neither -1 nor 0 is held against the picture.
        if (!IntAttr(xml, "tilewidth", 1, 4096, 0, tw, in) || !IntAttr(xml, "tileheight", 1, 4096, 0, th, in) ||
            !IntAttr(xml, "spacing", 0, 4096, 0, spacing, in) || !IntAttr(xml, "margin", 0, 4096, 0, margin, in) ||
            !IntAttr(xml, "columns", 0, 1 << 20, -1, columns, in))
            return;
        if (tw == 0 || th == 0) {
            Fail("uses " + where + " without a tile size.");
            return;
        }
        // A tile's place follows from its index and the tile size alone, so gaps or a border would
        // shift every tile cut after them.
        if (spacing || margin) {
            Fail("uses " + where + " with margin or spacing between its tiles; KARO cuts pictures tile against "
                 "tile.");
            return;
        }
        set.tileWidth = int(tw);
        set.tileHeight = int(th);
        set.columns = int(columns);
        while (ok_ && xml.readNextStartElement()) {
            if (xml.name() == u"image") {
                long long iw, ih;
                // Sizes of 0 stand for "not stated"; AssembleTmxImport then skips the comparison
                // with the real picture.
                if (!IntAttr(xml, "width", 0, 1 << 20, 0, iw, " in the image of " + where) ||
                    !IntAttr(xml, "height", 0, 1 << 20, 0, ih, " in the image of " + where))
                    return;
                // Also decides the set's role: a set that never gets here can be the collision
                // set, one with an image can't.
                set.hasImage = true;
                set.imageSource = Attr(xml, "source");
                set.imageWidth = int(iw);
                set.imageHeight = int(ih);
                if (set.imageSource.empty()) {
                    Fail("uses " + where + " whose image has no source; KARO reads pictures kept in files.");
                    return;
                }
                xml.skipCurrentElement();
            } else if (xml.name() == u"tile") {
                // An image inside a tile element marks a collection of images, in contrast to one
                // directly below the tile set. Other children of a tile are skipped.
                while (ok_ && xml.readNextStartElement()) {
                    if (xml.name() == u"image") {
                        Fail("uses " + where + " that is a collection of images; KARO reads tile sets cut from one "
                             "picture.");
                        return;
                    }
                    xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    // Adds a layer to map_ only when its data has been read completely. The rule for what follows:
    // gids holds exactly width x height ids, row by row, and AssembleTmxImport indexes it without
    // checking again.
    void ReadLayer()
    {
        TmxLayer layer;
        layer.name = Attr(xml_, "name");
        const std::string where = "layer '" + layer.name + "'";
        long long w, h;
        // A layer without a size of its own takes the map's, so it passes the comparison below.
        if (!IntAttr(xml_, "width", 1, TmxMaxMapSide, map_.width, w, " in the " + where) ||
            !IntAttr(xml_, "height", 1, TmxMaxMapSide, map_.height, h, " in the " + where))
            return;
        if (w != map_.width || h != map_.height) {
            Fail("has the " + where + " of " + Num(w) + " x " + Num(h) + " cells; the map is " + Num(map_.width) +
                 " x " + Num(map_.height) + ".");
            return;
        }
        bool haveData = false;
        while (ok_ && xml_.readNextStartElement()) {
            if (xml_.name() != u"data") {
                xml_.skipCurrentElement();
                continue;
            }
            // ReadCsv appends to gids, so a second data element would leave more ids than cells.
            if (haveData) {
                Fail("has the " + where + " with more than one data element.");
                return;
            }
            haveData = true;
            const std::string encoding = Attr(xml_, "encoding");
            const std::string compression = Attr(xml_, "compression");
            if (encoding.empty()) {
                Fail("keeps the " + where + " as XML tile elements; KARO reads CSV, base64 and base64 with zlib "
                     "(Tiled: Map > Map Properties > Tile Layer Format).");
                return;
            }
            if (encoding != "csv" && encoding != "base64") {
                Fail("keeps the " + where + " in the encoding '" + encoding + "'; KARO reads CSV and base64.");
                return;
            }
            // Compression is accepted in one combination only, zlib under base64. Compressed CSV
            // is refused too, even when it names zlib.
            if (!compression.empty() && (encoding != "base64" || compression != "zlib")) {
                Fail("keeps the " + where + " compressed with " + compression +
                     "; KARO reads CSV, base64 and base64 with zlib (Tiled: Map > Map Properties > Tile Layer "
                     "Format).");
                return;
            }
            // With ErrorOnUnexpectedElement a child element inside the data raises an error
            // instead of being dropped, which would leave only part of the ids.
            const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml_.hasError()) {
                // The element error comes from the reading mode chosen above, not from broken XML,
                // so it gets a message of its own.
                if (xml_.error() == QXmlStreamReader::UnexpectedElementError)
                    Fail("has chunks or elements inside the data of the " + where + "; KARO reads finite maps.");
                else
                    XmlFail(xml_);
                return;
            }
            // Widened before multiplying, so the product is computed in size_t and not in long
            // long or int.
            const size_t cells = size_t(w) * size_t(h);
            if (encoding == "csv")
                ReadCsv(text, cells, where, layer.gids);
            else
                ReadBase64(text, compression == "zlib", cells, where, layer.gids);
        }
        if (ok_ && !haveData)
            Fail("has the " + where + " without data.");
        if (ok_)
            map_.layers.push_back(std::move(layer));
    }

    // Fills out with one gid per cell. A map of 3 x 2 cells needs 6 values, thus 5 commas; a
    // trailing comma makes it 7 and is refused. Empty text counts as one value, so on a map of one
    // cell it gets past the count and is refused in the loop as an empty value.
    void ReadCsv(const QString& text, size_t cells, const std::string& where, std::vector<uint32_t>& out)
    {
        // Counted before splitting, so that a flood of commas costs nothing.
        const size_t values = size_t(text.count(u',')) + 1;
        if (values != cells) {
            Fail("has " + Num((long long)values) + " values in the CSV data of the " + where +
                 "; its size asks for " + Num((long long)cells) + ".");
            return;
        }
        out.reserve(cells);
        for (const QStringView part : QStringView(text).split(u',')) {
            const QStringView value = part.trimmed();
            // Only plain ASCII digits pass: isDigit alone would accept digits of other scripts,
            // and toUInt alone would accept a sign. Line breaks between rows are gone after
            // trimming.
            bool ok = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
            // toUInt clears ok on overflow, so 4294967296 is refused while 4294967295 passes. The
            // high bits have to survive here, since they carry the flips.
            const uint v = ok ? value.toUInt(&ok) : 0;
            if (!ok) {
                Fail("has '" + value.left(20).toString().toStdString() + "' in the CSV data of the " + where +
                     "; it takes tile ids from 0 to 4294967295.");
                return;
            }
            out.push_back(uint32_t(v));
        }
    }

    // Decodes to exactly four bytes per cell, then reads those as little-endian ids. A layer of 10
    // x 10 cells needs 400 bytes after base64 and, if used, zlib.
    void ReadBase64(const QString& text, bool zlib, size_t cells, const std::string& where,
                    std::vector<uint32_t>& out)
    {
        QByteArray packed = text.toLatin1();
        // The strict decoding below stops at any character outside the alphabet, and the text of a
        // data element commonly has line breaks and indentation around it.
        packed.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
        const auto result = QByteArray::fromBase64Encoding(packed, QByteArray::AbortOnBase64DecodingErrors);
        if (!result) {
            Fail("has base64 data in the " + where + " that does not decode.");
            return;
        }
        const QByteArray& decoded = result.decoded;
        const size_t want = cells * 4;
        std::vector<uint8_t> bytes(want);
        if (zlib) {
            // One byte more room than needed: data that fills it is too long.
            bytes.resize(want + 1);
            // got goes in as the room and comes back as the bytes written. With 400 wanted, the
            // room is 401: a stream of 401 bytes ends with Z_OK but got is 401, a longer one gives
            // Z_BUF_ERROR, and a short one leaves got below 400. The fixed room also bounds the
            // memory, however far the data would expand.
            uLongf got = uLongf(want + 1);
            const int status = uncompress(bytes.data(), &got, reinterpret_cast<const Bytef*>(decoded.constData()),
                                          uLong(decoded.size()));
            if (status != Z_OK || got != want) {
                Fail("has zlib data in the " + where + " that " +
                     (status == Z_OK || status == Z_BUF_ERROR ? std::string("does not hold ") + Num((long long)cells) +
                                                                    " tile ids."
                                                              : "does not decompress."));
                return;
            }
        } else {
            if (size_t(decoded.size()) != want) {
                Fail("has " + Num(decoded.size()) + " bytes of base64 data in the " + where + "; its size asks for " +
                     Num((long long)want) + ".");
                return;
            }
            // The sizes were compared just above, so this copy fills bytes exactly.
            std::memcpy(bytes.data(), decoded.constData(), want);
        }
        out.resize(cells);
        for (size_t i = 0; i < cells; ++i)
            out[i] = GetLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i);
    }

    // Must stay declared before xml_: members are initialised in the order of declaration, and
    // xml_ is built from this one.
    QByteArray bytes_;
    QXmlStreamReader xml_;
    std::string mapFolder_;
    const TsxLoader& loadTsx_;
    TmxMap map_;
    // Turns false once, in Fail, and never back. Loops that can refuse something test it, so a
    // refusal deep in the walk ends the outer loops too.
    bool ok_ = true;
    std::string message_;
};

// An image decides against the collision role even if the name matches: such a set counts as an
// ordinary picture set.
bool IsCollisionSet(const TmxTileSet& set) { return !set.hasImage && set.name == TmxCollisionName; }

/// The tile set a global id (flags cleared) belongs to: the one with the
/// largest first id not above it.
const TmxTileSet* OwnerOf(const TmxMap& map, uint32_t id)
{
    // With sets starting at 1 and 257, id 256 belongs to the first and id 300 to the second. An id
    // below every first id gives null. Where a set ends is not looked at, so the caller must check
    // that the id lies within the owner.
    const TmxTileSet* owner = nullptr;
    for (const TmxTileSet& set : map.tileSets)
        if (set.firstGid <= id && (!owner || set.firstGid > owner->firstGid))
            owner = &set;
    return owner;
}

TmxImportResult Refuse(const std::string& message)
{
    TmxImportResult result;
    result.message = message;
    return result;
}

} // namespace

// The reader is a temporary that ends with this statement, so bytes and loadTsx are needed only
// for the length of the call.
TmxParseResult ParseTmx(std::span<const uint8_t> bytes, const std::string& mapFolder, const TsxLoader& loadTsx)
{
    return TmxReader(bytes, mapFolder, loadTsx).Read();
}

// Finds the one set with a picture, passing over the collision set. The pointer leads into
// map.tileSets and holds only as long as that vector is left alone. message is written only when
// the result is null.
const TmxTileSet* TmxPictureTileSet(const TmxMap& map, std::string& message)
{
    const TmxTileSet* picture = nullptr;
    for (const TmxTileSet& set : map.tileSets) {
        if (IsCollisionSet(set))
            continue;
        if (!set.hasImage) {
            message = "The map's tile set '" + set.name + "' has no image; KARO reads tile sets cut from one picture.";
            return nullptr;
        }
        if (picture) {
            message = "The map uses several tile sets ('" + picture->name + "' and '" + set.name +
                      "'); KARO maps show the tiles of one.";
            return nullptr;
        }
        picture = &set;
    }
    if (!picture)
        message = "The map has no tile set with an image.";
    return picture;
}

// Works in a fixed order: choose the sets and layers, check the picture against the set, turn gids
// into cells, add the collision codes, and only then merge equal tiles. The merge has to come
// last, since gids count positions in the uncut picture.
TmxImportResult AssembleTmxImport(const TmxMap& map, const Bitmap& picture, const std::string& fallbackName)
{
    std::string message;
    const TmxTileSet* set = TmxPictureTileSet(map, message);
    if (!set)
        return Refuse(message);
    const TmxTileSet* collisionSet = nullptr;
    for (const TmxTileSet& s : map.tileSets)
        if (IsCollisionSet(s))
            collisionSet = &s;

    const TmxLayer* tiles = nullptr;
    const TmxLayer* collision = nullptr;
    for (const TmxLayer& layer : map.layers) {
        // The collision layer is recognised only if the map also has a collision set. Otherwise a
        // layer of that name is taken as a tile layer, and so is a second one of that name, which
        // then meets the refusal of several layers.
        if (collisionSet && layer.name == TmxCollisionName && !collision) {
            collision = &layer;
            continue;
        }
        if (tiles)
            return Refuse("The map has several tile layers ('" + tiles->name + "' and '" + layer.name +
                          "'); a KARO map is one layer.");
        tiles = &layer;
    }
    if (!tiles)
        return Refuse("The map has no tile layer but its collision layer.");

    const int tw = set->tileWidth, th = set->tileHeight;
    const std::string setName = "The tile set '" + set->name + "'";
    const std::string ofSet = "the tile set '" + set->name + "'";
    if (tw != map.tileWidth || th != map.tileHeight)
        return Refuse(setName + " has tiles of " + Num(tw) + " x " + Num(th) + " pixels; the map's are " +
                      Num(map.tileWidth) + " x " + Num(map.tileHeight) + ".");
    if (tw % 8 || th % 8)
        return Refuse(setName + " has tiles of " + Num(tw) + " x " + Num(th) +
                      " pixels; KARO's tiles are multiples of 8 each way.");
    // A side stated as 0 is unknown and is not compared; the other side still is.
    if ((set->imageWidth && set->imageWidth != picture.Width()) ||
        (set->imageHeight && set->imageHeight != picture.Height()))
        return Refuse(setName + " says its image is " + Num(set->imageWidth) + " x " + Num(set->imageHeight) +
                      " pixels, but '" + set->imageSource + "' is " + Num(picture.Width()) + " x " +
                      Num(picture.Height()) + ".");
    if (picture.Width() < tw || picture.Height() < th)
        return Refuse(setName + "'s image '" + set->imageSource + "' (" + Num(picture.Width()) + " x " +
                      Num(picture.Height()) + " pixels) is smaller than one " + Num(tw) + " x " + Num(th) + " tile.");
    // The division rounds down: a picture 130 pixels wide has room for 8 columns of 16-pixel
    // tiles. A different count would make the same id mean another tile.
    if (set->columns > 0 && set->columns != picture.Width() / tw)
        return Refuse(setName + " says it has " + Num(set->columns) + " columns, but its image has room for " +
                      Num(picture.Width() / tw) + ".");

    TmxImportResult result;
    result.tileSet = TileSetFromBitmap(picture, tw, th);
    TileSetRecord& record = *result.tileSet;
    EnsureCells(record);
    // Counted before duplicates are removed, because a gid refers to a position in the picture and
    // not to a kept tile.
    const int positions = int(record.Cells.size());

    const size_t count = size_t(map.width) * size_t(map.height);
    result.cells.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int x = int(i % size_t(map.width)), y = int(i / size_t(map.width));
        const uint32_t gid = tiles->gids[i];
        const uint32_t id = gid & TmxIdMask;
        // Made only for a refusal: most maps have none.
        const auto cell = [&] { return "The cell " + CellName(x, y) + " of the layer '" + tiles->name + "'"; };
        if (gid & (TmxFlipDiagonal | TmxRotateHex))
            return Refuse(cell() + " is flipped diagonally (turned); the GBA mirrors tiles only left to right and top "
                                   "to bottom.");
        // Id 0 means an empty cell, which keeps the value that resize gave it. Flip bits without
        // an id have nothing to mirror and are refused.
        if (id == 0) {
            if (gid)
                return Refuse(cell() + " is empty but flipped.");
            continue;
        }
        const TmxTileSet* owner = OwnerOf(map, id);
        // Catches ids of the collision set and ids below every set. Past this point id is at least
        // set->firstGid, so the unsigned subtraction below can't wrap; with a first id of 1, id 5
        // becomes tile 4.
        if (owner != set)
            return Refuse(cell() + " shows tile id " + Num(id) + ", which is no tile of " + ofSet + ".");
        const uint32_t local = id - set->firstGid;
        if (local >= uint32_t(positions))
            return Refuse(cell() + " shows tile " + Num(local) + " of " + ofSet + ", whose image has " +
                          Num(positions) + " tiles.");
        MapCell& out = result.cells[i];
        out.TileIndex = int32_t(local);
        out.SetXFlip((gid & TmxFlipHorizontal) != 0);
        out.SetYFlip((gid & TmxFlipVertical) != 0);
    }
    // Runs only when there is a collision layer, which implies a collision set. A 0 leaves the
    // cell's code as it is.
    for (size_t i = 0; collision && i < count; ++i) {
        const uint32_t code = collision->gids[i];
        if (code == 0)
            continue;
        // The owner is tested before the subtraction, which guarantees that the code is not below
        // firstGid. With a first id of 257, gid 260 gives code 3, and 289 would give 32 and is
        // refused. Flipped ids are refused as well.
        if ((code & ~TmxIdMask) || OwnerOf(map, code) != collisionSet || code - collisionSet->firstGid >= 32)
            return Refuse("The cell " + CellName(int(i % size_t(map.width)), int(i / size_t(map.width))) +
                          " of the layer 'collision' holds " + Num(code) + ", which is no collision code.");
        result.cells[i].SetCollisionCode(CollisionCode(uint8_t(code - collisionSet->firstGid)));
    }

    const int removed = RemoveDuplicateTiles(record.Cells, record.Images);
    // A negative result of the removal must not raise the tile count, hence the lower bound of 0.
    record.TileCount -= std::max(removed, 0);
    // Each cell shows the kept tile of its position, the position's own
    // mirroring composed with the cell's.
    for (MapCell& c : result.cells) {
        // Still looked up by the old position, so this has to read c.TileIndex before the next
        // line overwrites it.
        const MapCell& kept = record.Cells[size_t(c.TileIndex)];
        c.TileIndex = kept.TileIndex;
        // Toggling makes two mirrorings cancel out. If position 9 was found to be tile 4 mirrored
        // left to right, a cell that showed 9 mirrored now shows 4 unmirrored.
        if (kept.XFlip())
            c.ToggleXFlip();
        if (kept.YFlip())
            c.ToggleYFlip();
    }
    // The map's own name property goes first, then the fallback; ImportTmx passes the file name
    // without its extension. A tile set without a name takes the map's.
    const std::string name = map.name.empty() ? fallbackName : map.name;
    result.mapName = CutName(name, MapRecord::MaxNameLength);
    record.Name = CutName(set->name.empty() ? name : set->name, MapRecord::MaxNameLength);
    result.width = map.width;
    result.height = map.height;
    result.ok = true;
    return result;
}

namespace {

/// A path named in a file, taken relative to folder unless it is absolute;
/// false and a message when no regular file is there.
bool ResolveNamed(const std::string& named, const std::string& folder, const std::string& what, std::string& path,
                  std::string& message)
{
    // An absolute path ignores folder. lexically_normal folds parts such as ".." in the text
    // alone, without asking the disk, so the message shows a readable path. path is written only
    // on success.
    fs::path p(named);
    if (p.is_relative())
        p = fs::path(folder) / p;
    p = p.lexically_normal();
    std::error_code error;
    // The overload with an error code doesn't throw; a path that can't be queried counts as
    // missing.
    if (!fs::is_regular_file(p, error)) {
        message = what + " '" + named + "' is missing: there is no file '" + p.string() + "'.";
        return false;
    }
    path = p.string();
    return true;
}

// 64 MiB, that is 67108864 bytes. The limit holds for the map and for each external tile set
// separately.
constexpr uint64_t MaxTmxFileSize = 64u << 20;

} // namespace

// Does the file access around the two steps that work in memory: read the map, parse it, find and
// read its picture, assemble. The first step that fails ends the import with its message.
TmxImportResult ImportTmx(const std::string& path)
{
    const FileReadResult file = ReadWholeFile(path, MaxTmxFileSize);
    if (!file.ok)
        return Refuse(file.message);
    const std::string mapFolder = fs::path(path).parent_path().string();
    // Captures mapFolder by reference, which is enough since ParseTmx calls it only while this
    // function runs.
    const TsxLoader loadTsx = [&](const std::string& source, std::vector<uint8_t>& bytes, std::string& folder,
                                  std::string& error) {
        std::string tsxPath;
        if (!ResolveNamed(source, mapFolder, "The tile set", tsxPath, error))
            return false;
        FileReadResult tsx = ReadWholeFile(tsxPath, MaxTmxFileSize);
        if (!tsx.ok) {
            error = tsx.message;
            return false;
        }
        bytes = std::move(tsx.bytes);
        // The folder of the TSX file, not of the map: with a set in "sets/town.tsx", an image
        // "town.png" is looked for in "sets".
        folder = fs::path(tsxPath).parent_path().string();
        return true;
    };
    const TmxParseResult parsed = ParseTmx(file.bytes, mapFolder, loadTsx);
    if (!parsed.ok)
        return Refuse("'" + path + "': " + parsed.message);
    std::string message;
    // Needed here already, to learn which picture to read; AssembleTmxImport makes the same choice
    // again from the same map.
    const TmxTileSet* set = TmxPictureTileSet(parsed.map, message);
    if (!set)
        return Refuse("'" + path + "': " + message);
    std::string picturePath;
    if (!ResolveNamed(set->imageSource, set->imageFolder, "The tile set's image", picturePath, message))
        return Refuse("'" + path + "': " + message);
    Bitmap picture;
    const PictureReadResult read = ReadPicture(picturePath, picture);
    if (!read.ok)
        return Refuse(read.message);
    TmxImportResult result = AssembleTmxImport(parsed.map, picture, fs::path(path).stem().string());
    if (!result.ok)
        result.message = "'" + path + "': " + result.message;
    else
        result.tileSet->PicturePath = picturePath;
    return result;
}
