#include "word_names.h"

#include <initializer_list>

#include "xml_part.h"

namespace akkharin::document::word {

WordNames::WordNames(const std::string& w, const std::string& a)
    : elementPrefix(w),
      attributePrefix(a),
      p(w + "p"),
      r(w + "r"),
      t(w + "t"),
      delText(w + "delText"),
      sym(w + "sym"),
      rPr(w + "rPr"),
      pPr(w + "pPr"),
      rFonts(w + "rFonts"),
      rStyle(w + "rStyle"),
      pStyle(w + "pStyle"),
      rtl(w + "rtl"),
      cs(w + "cs"),
      lang(w + "lang"),
      ruby(w + "ruby"),
      rt(w + "rt"),
      rubyBase(w + "rubyBase"),
      charset(w + "charset"),
      name(w + "name"),
      lastRenderedPageBreak(w + "lastRenderedPageBreak"),
      softHyphen(w + "softHyphen"),
      style(w + "style"),
      docDefaults(w + "docDefaults"),
      rPrDefault(w + "rPrDefault"),
      font(w + "font"),
      basedOn(w + "basedOn"),
      sdt(w + "sdt"),
      sdtPr(w + "sdtPr"),
      sdtContent(w + "sdtContent"),
      dataBinding(w + "dataBinding"),
      plainText(w + "text"),
      fldChar(w + "fldChar"),
      instrText(w + "instrText"),
      ffData(w + "ffData"),
      textInput(w + "textInput"),
      formDefault(w + "default"),
      tblStylePr(w + "tblStylePr"),
      fldSimple(w + "fldSimple"),
      look{w + "sz", w + "b", w + "i"},
      lookTwin{w + "szCs", w + "bCs", w + "iCs"},
      val(a + "val"),
      nameAttribute(a + "name"),
      fontAttribute(a + "font"),
      character(a + "char"),
      hint(a + "hint"),
      styleId(a + "styleId"),
      type(a + "type"),
      isDefault(a + "default"),
      xpath(a + "xpath"),
      prefixMappings(a + "prefixMappings"),
      storeItemID(a + "storeItemID"),
      fldCharType(a + "fldCharType"),
      instr(a + "instr"),
      bidi(a + "bidi"),
      slot{a + "ascii", a + "hAnsi", a + "eastAsia", a + "cs"},
      slotTheme{a + "asciiTheme", a + "hAnsiTheme", a + "eastAsiaTheme", a + "cstheme"} {}

namespace {

const std::initializer_list<std::string_view> kWordNamespaceList = {kWordNamespaces[0],
                                                                    kWordNamespaces[1]};

}  // namespace

std::optional<WordNames> WordNamesOf(const XmlPart& part) {
    const std::optional<std::string> prefix = NamespacePrefix(part.root(), kWordNamespaceList);
    if (!prefix) {
        return std::nullopt;
    }
    return std::optional<WordNames>(
        std::in_place, *prefix,
        AttributePrefix(part.root(), kWordNamespaceList).value_or(std::string(kUnboundPrefix)));
}

std::optional<WordNames> EditedWordNamesOf(XmlPart& part) {
    const std::optional<std::string> prefix = NamespacePrefix(part.root(), kWordNamespaceList);
    if (!prefix) {
        return std::nullopt;
    }
    std::optional<std::string> attributes = AttributePrefix(part.root(), kWordNamespaceList);
    if (!attributes) {
        pugi::xml_node root = part.root();
        attributes = DeclarePrefix(root, NamespaceOfPrefix(root, ""), "w");
    }
    return std::optional<WordNames>(std::in_place, *prefix, *attributes);
}

bool OnOff(pugi::xml_node toggle, const WordNames& w) {
    const std::string_view value = toggle.attribute(w.val.c_str()).value();
    return !(value == "0" || value == "false" || value == "off");
}

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace akkharin::document::word
