"""The documents the tests convert, made with python-docx and odfpy; LibreOffice saves some of
them again in its own way (see document_test.py).

LeedsBit PaliTranslit text is written as word processors store it: the Windows-1252 character of
each byte of the font. The bytes used here: long a 0x8C (U+0152), capital long a 0xEE (U+00EE),
long i 0xB4 (U+00B4), restrained m 0xB5 (U+00B5), cerebral t 0xCA (U+00CA), guttural n 0xBA
(U+00BA), palatal n 0x96 (U+2013).

run_tests is how each of the document suites starts: the converter given, a folder of its own.
"""

import argparse
import io
import os
import random
import shutil
import sys
import tempfile
import unittest

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.opc.constants import CONTENT_TYPE, RELATIONSHIP_TYPE
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import OxmlElement, parse_xml
from docx.oxml.ns import qn

from odf import dc, draw, manifest, office, style, table, text
from odf.opendocument import OpenDocumentText

LEEDSBIT = "LeedsBit PaliTranslit"


def run_tests(prefix, start, parser=None, verbosity=2):
    """Runs the tests of the script that was started on the converter given by --converter, in
    a folder named from prefix that is removed afterwards whatever the tests leave in it.
    start(arguments, work) hands the script its arguments (the converter's path made absolute)
    and that folder before the first test; parser adds the script's own options."""
    parser = parser or argparse.ArgumentParser()
    parser.add_argument("--converter", required=True)
    arguments, rest = parser.parse_known_args()
    arguments.converter = os.path.abspath(arguments.converter)
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        start(arguments, work)
        unittest.main(argv=[sys.argv[0], *rest], verbosity=verbosity)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def leedsbit(pali):
    """The LeedsBit text of a word written with the Unicode letters."""
    return pali.translate(str.maketrans({
        "ā": "\u0152", "Ā": "\u00EE", "ī": "\u00B4", "ṃ": "\u00B5", "ṭ": "\u00CA",
        "ṅ": "\u00BA", "ñ": "\u2013"}))


def _symbol(run, font, code):
    """A symbol inserted from a font, as Word's Insert Symbol stores it."""
    sym = OxmlElement("w:sym")
    sym.set(qn("w:font"), font)
    sym.set(qn("w:char"), code)
    run._r.append(sym)


def _field(paragraph, code, result, form_default=None):
    """A field as Word stores one: its code between field characters, then its result (none for
    a MACROBUTTON, which shows its code's display text); a text form field's start holds its
    default (w:ffData)."""
    def char(kind):
        element = OxmlElement("w:fldChar")
        element.set(qn("w:fldCharType"), kind)
        run = paragraph.add_run()
        run.font.name = LEEDSBIT
        run._r.append(element)
        return element
    begin = char("begin")
    if form_default is not None:
        begin.append(parse_xml(
            '<w:ffData %s><w:name w:val="Text1"/><w:enabled/><w:calcOnExit w:val="0"/>'
            '<w:textInput><w:default w:val="%s"/></w:textInput></w:ffData>'
            % (_WORD_NAMESPACE, form_default)))
    instruction = OxmlElement("w:instrText")
    instruction.set(qn("xml:space"), "preserve")
    instruction.text = code
    run = paragraph.add_run()
    run.font.name = LEEDSBIT
    run._r.append(instruction)
    if result is not None:
        char("separate")
        paragraph.add_run(result).font.name = LEEDSBIT
    char("end")


def make_styles_docx(path):
    """LeedsBit text reached every way python-docx can set a font, beside text in other fonts.

    Paragraph texts, in order: direct formatting; a character style; a paragraph style based on
    one that sets the font; text in the theme's font that must stay; a run mixing a direct
    LeedsBit symbol, a Wingdings symbol and LeedsBit text; a field whose code must stay.
    """
    document = docx.Document()
    document.core_properties.title = "bhagavaa"  # metadata is never converted
    styles = document.styles
    character = styles.add_style("Pali Bhagavaa", WD_STYLE_TYPE.CHARACTER)
    character.font.name = LEEDSBIT
    base = styles.add_style("Pali Base", WD_STYLE_TYPE.PARAGRAPH)
    base.font.name = LEEDSBIT
    body = styles.add_style("Pali Body", WD_STYLE_TYPE.PARAGRAPH)
    body.base_style = base

    paragraph = document.add_paragraph()
    paragraph.add_run("bhagav").font.name = LEEDSBIT
    bold = paragraph.add_run(leedsbit("ā "))
    bold.font.name = LEEDSBIT
    bold.bold = True
    paragraph.add_run(" English \u0152")
    document.add_paragraph().add_run(leedsbit("dhammaṃ"), style=character)
    document.add_paragraph(leedsbit("saṅgha"), style=body)
    document.add_paragraph("\u0152 stays")
    paragraph = document.add_paragraph()
    run = paragraph.add_run(leedsbit("Ānanda "))
    run.font.name = LEEDSBIT
    _symbol(run, LEEDSBIT, "F08C")
    _symbol(run, "Wingdings", "F0E0")
    _field(document.add_paragraph(), ' HYPERLINK "http://example.com/\u0152" ', leedsbit("ṭīkā"))

    cell = document.add_table(rows=1, cols=2).rows[0].cells
    cell[0].paragraphs[0].add_run(leedsbit("piṭaka")).font.name = LEEDSBIT
    cell[1].paragraphs[0].add_run("\u0152 cell")
    section = document.sections[0]
    section.header.paragraphs[0].add_run(leedsbit("paññā")).font.name = LEEDSBIT
    section.footer.paragraphs[0].add_run(leedsbit("sutta")).font.name = LEEDSBIT
    document.save(path)


def make_typed_docx(path):
    """Typed Pali: patterns split between runs (one of which holds nothing else, and an empty run
    between two), a heading in the theme's heading font, body text in its body font, and a run
    in Arial."""
    document = docx.Document()
    document.add_heading("Aananda", level=1)
    paragraph = document.add_paragraph()
    paragraph.add_run("bhagava")
    paragraph.add_run("a").bold = True
    paragraph.add_run(" pi.")
    # A bold run with no text, which a pattern runs across and which stays.
    empty = paragraph.add_run()
    empty.bold = True
    empty._r.add_t("")
    paragraph.add_run("taka").italic = True
    paragraph.add_run(" ~naa.na")
    document.add_paragraph().add_run("Arial saa").font.name = "Arial"
    document.save(path)


def make_english_docx(path):
    """English prose in no Pali font, with patterns of the typed scheme in words that are no Pali:
    under --from auto nothing is converted."""
    document = docx.Document()
    document.add_paragraph('Aaron walked through the bazaar and said "no" to every offer.')
    document.add_paragraph("The shopkeeper only smiled and went on with his tea.")
    document.save(path)


def make_unknown_docx(path):
    """Unicode text with a letter that no Pali font has (s with cedilla, U+015F), and an a before
    a long a, which typed reads back as a long a before an a."""
    document = docx.Document()
    document.add_paragraph("Eva\u1E43 me")
    document.add_paragraph("su\u015Fa")
    document.add_paragraph("sa\u0101")
    document.save(path)


def make_stories_odt(path):
    """LeedsBit text, by the default paragraph style, in every story of an OpenDocument text: the
    body, a footnote, an endnote, an annotation, a text box, a table, a header and a footer;
    with text in a symbol-charset font, a link whose address must stay, and a paragraph in
    Liberation Serif that must stay."""
    document = OpenDocumentText()
    faces = document.fontfacedecls
    faces.addElement(style.FontFace(name=LEEDSBIT, fontfamily="'%s'" % LEEDSBIT))
    faces.addElement(style.FontFace(name="Liberation Serif", fontfamily="'Liberation Serif'"))
    faces.addElement(style.FontFace(name="Pali Symbol", fontfamily="'%s'" % LEEDSBIT,
                                    fontcharset="x-symbol"))
    default = style.DefaultStyle(family="paragraph")
    default.addElement(style.TextProperties(fontname=LEEDSBIT))
    document.styles.addElement(default)
    plain = style.Style(name="Plain", family="paragraph")
    plain.addElement(style.TextProperties(fontname="Liberation Serif"))
    document.styles.addElement(plain)
    symbol = style.Style(name="Symbol", family="text")
    symbol.addElement(style.TextProperties(fontname="Pali Symbol"))
    document.automaticstyles.addElement(symbol)
    # LibreOffice sets an annotation's text in a font of its own unless the text names one.
    pali = style.Style(name="Pali", family="text")
    pali.addElement(style.TextProperties(fontname=LEEDSBIT))
    document.automaticstyles.addElement(pali)

    layout = style.PageLayout(name="Page")
    document.automaticstyles.addElement(layout)
    master = style.MasterPage(name="Standard", pagelayoutname=layout)
    header = style.Header()
    header.addElement(text.P(text=leedsbit("Ānanda")))
    master.addElement(header)
    footer = style.Footer()
    footer.addElement(text.P(text=leedsbit("piṭaka")))
    master.addElement(footer)
    document.masterstyles.addElement(master)

    def note(kind, mark, words):
        element = text.Note(noteclass=kind, id=kind + "1")
        element.addElement(text.NoteCitation(text=mark))
        body = text.NoteBody()
        body.addElement(text.P(text=leedsbit(words)))
        element.addElement(body)
        return element

    paragraph = text.P(text=leedsbit("bhagavā "))
    paragraph.addElement(note("footnote", "1", "suttaṃ"))
    paragraph.addElement(note("endnote", "i", "nibbānaṃ"))
    annotation = office.Annotation()
    annotation.addElement(dc.Creator(text="bhagavaa"))
    comment = text.P()
    comment.addElement(text.Span(stylename=pali, text=leedsbit("saṅgha")))
    annotation.addElement(comment)
    paragraph.addElement(annotation)
    paragraph.addText(" ")
    paragraph.addElement(text.Span(stylename=symbol, text="\uF08C\uF0B5"))
    paragraph.addElement(text.A(href="http://example.com/bhagavaa", text=leedsbit(" dāna")))
    document.text.addElement(paragraph)

    paragraph = text.P()
    frame = draw.Frame(width="6cm", height="2cm", anchortype="paragraph")
    box = draw.TextBox()
    box.addElement(text.P(text=leedsbit("paññā")))
    frame.addElement(box)
    paragraph.addElement(frame)
    document.text.addElement(paragraph)

    grid = table.Table(name="Table1")
    grid.addElement(table.TableColumn())
    row = table.TableRow()
    cell = table.TableCell()
    cell.addElement(text.P(text=leedsbit("dhammaṃ")))
    row.addElement(cell)
    grid.addElement(row)
    document.text.addElement(grid)
    document.text.addElement(text.P(stylename=plain, text="\u0152 stays"))
    document.save(path)


def encrypted_manifest():
    """The manifest of an OpenDocument text saved with a password, whose content.xml is
    enciphered: what LibreOffice writes, as odfpy's manifest elements make it."""
    root = manifest.Manifest()
    root.addElement(manifest.FileEntry(fullpath="/",
                                       mediatype="application/vnd.oasis.opendocument.text"))
    entry = manifest.FileEntry(fullpath="content.xml", mediatype="text/xml", size="4000")
    data = manifest.EncryptionData(checksumtype="urn:oasis:names:tc:opendocument:xmlns:"
                                   "manifest:1.0#sha256-1k", checksum="bWFkZSB1cA==")
    data.addElement(manifest.Algorithm(algorithmname="http://www.w3.org/2001/04/xmlenc#aes256-cbc",
                                       initialisationvector="bWFkZSB1cA=="))
    data.addElement(manifest.KeyDerivation(keyderivationname="PBKDF2",
                                           iterationcount="100000", salt="bWFkZSB1cA=="))
    entry.addElement(data)
    root.addElement(entry)
    out = io.StringIO()
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
    root.toXml(0, out)
    return out.getvalue().encode("utf-8")


def enciphered(size=4000):
    """Bytes as random as an enciphered part's."""
    return random.Random(1).randbytes(size)


def _fonts(run, hint=None, east_asia_language=None, **slots):
    """Sets the run's fonts by slot (ascii, hAnsi, eastAsia), its font hint and East Asian
    language, which python-docx has no property for, through its XML elements."""
    properties = run._r.get_or_add_rPr()
    fonts = properties.get_or_add_rFonts()
    if hint:
        fonts.set(qn("w:hint"), hint)
    for slot, font in slots.items():
        fonts.set(qn("w:" + slot), font)
    if east_asia_language:
        language = OxmlElement("w:lang")
        language.set(qn("w:eastAsia"), east_asia_language)
        properties.append(language)


def make_hint_docx(path):
    """LeedsBit text in runs with the East Asian font hint, as Word writes them on East Asian
    systems. Paragraphs: a Japanese run whose East Asian font is MS Mincho, with kanji; the same
    run with the letters the hint sends to the East Asian font (U+00BA, U+2013); a run whose
    three fonts are all LeedsBit; one whose East Asian font is "Times New Roman", which Word
    reads as the ASCII font throughout; a Chinese run, whose Latin Extended-A letters take the
    East Asian font."""
    document = docx.Document()
    latin = {"ascii": LEEDSBIT, "hAnsi": LEEDSBIT}
    cases = [
        (leedsbit("piṭakaṃ sāvatthiyaṃ ") + "\u7947\u5712", "ja-JP", dict(latin, eastAsia="MS Mincho")),
        (leedsbit("saṅgha paññā"), "ja-JP", dict(latin, eastAsia="MS Mincho")),
        (leedsbit("saṅgha paññā"), "ja-JP", dict(latin, eastAsia=LEEDSBIT)),
        (leedsbit("saṅgha paññā"), "ja-JP", dict(latin, eastAsia="Times New Roman")),
        (leedsbit("dhammaṃ ānanda"), "zh-CN", dict(latin, eastAsia="SimSun")),
    ]
    for words, language, slots in cases:
        _fonts(document.add_paragraph().add_run(words), hint="eastAsia",
               east_asia_language=language, **slots)
    document.save(path)


def make_fonts_docx(path):
    """Typed text beside runs whose text must stay as it is: a heading with no pattern, "aa"
    in Symbol (shown as two alphas) and Wingdings, Japanese text with its own East Asian font,
    and code in Courier New."""
    document = docx.Document()
    document.add_heading("Dhamma", level=1)
    paragraph = document.add_paragraph()
    paragraph.add_run("a+b=aa").font.name = "Symbol"
    paragraph.add_run(" saa")
    document.add_paragraph().add_run("J.t").font.name = "Wingdings"
    _fonts(document.add_paragraph().add_run("\u7947\u5712 saa"), east_asia_language="ja-JP",
           eastAsia="MS Mincho")
    document.add_paragraph().add_run("x = 1").font.name = "Courier New"
    document.save(path)


def make_mixed_docx(path):
    """A thesis that mixes fonts: LeedsBit, CSX and VriRomanPali runs in one paragraph, each
    font's bytes as Word stores them (CSX long a 0xE0, niggahita 0xFC; VriRomanPali guttural n
    0xAA), and LeedsBit's bytes in Times New Roman, which no table reads."""
    document = docx.Document()
    paragraph = document.add_paragraph()
    paragraph.add_run(leedsbit("bhagavā")).font.name = LEEDSBIT
    paragraph.add_run(" ")
    paragraph.add_run("sacca\u00FC").font.name = "CSX"
    paragraph.add_run(" ")
    paragraph.add_run("a\u00AAga").font.name = "VriRomanPali CN"
    paragraph.add_run(leedsbit(" āṃ")).font.name = "Times New Roman"
    document.save(path)


def make_split_docx(path):
    """Typed words split over runs: "bhagav" and an italic "aa", and "bhagava" joined to an "a"
    across a soft hyphen in its run, as Word stores an optional hyphen."""
    document = docx.Document()
    paragraph = document.add_paragraph()
    paragraph.add_run("bhagav")
    paragraph.add_run("aa").italic = True
    paragraph.add_run(" me")
    run = document.add_paragraph().add_run("bhagava")
    run._r.append(OxmlElement("w:softHyphen"))
    run._r.add_t("a")
    document.save(path)


def make_unheld_docx(path):
    """LeedsBit runs holding characters that the font has no byte for: a real long a typed later
    into the run, and an S with acute (U+015A), which Windows-1250 has where LeedsBit's long a is
    and LibreOffice reads from an RTF of a Central European system."""
    document = docx.Document()
    paragraph = document.add_paragraph()
    paragraph.add_run(leedsbit("Evaṃ bhagav") + "ā").font.name = LEEDSBIT
    paragraph.add_run(" ").font.name = LEEDSBIT
    paragraph.add_run(leedsbit("sutaṃ ") + "bhagav\u015A").font.name = LEEDSBIT
    document.save(path)


def make_fields_docx(path):
    """LeedsBit text that Word shows from outside the runs' text: a MACROBUTTON's display text, a
    QUOTE's text (which F9 puts back in its result) and a text form field's default; and what is
    left as it was: a document inserted whole (w:altChunk), an embedded Word document and a table
    style that sets the font."""
    document = docx.Document()
    _field(document.add_paragraph(), " MACROBUTTON NoMacro %s " % leedsbit("[Evaṃ me]"), None)
    _field(document.add_paragraph(), ' QUOTE "%s" \\* MERGEFORMAT ' % leedsbit("sutaṃ"),
           leedsbit("sutaṃ"))
    _field(document.add_paragraph(), " FORMTEXT ", leedsbit("bhagavā"),
           form_default=leedsbit("bhagavā"))
    simple = parse_xml('<w:fldSimple %s w:instr=" QUOTE %s "><w:r><w:rPr><w:rFonts w:ascii="%s" '
                       'w:hAnsi="%s"/></w:rPr><w:t>%s</w:t></w:r></w:fldSimple>' % (
                           _WORD_NAMESPACE, leedsbit("saṅgha"), LEEDSBIT, LEEDSBIT,
                           leedsbit("saṅgha")))
    document.add_paragraph()._p.append(simple)
    pali = document.styles.add_style("Pali Table", WD_STYLE_TYPE.TABLE)
    pali.font.name = LEEDSBIT
    table = document.add_table(rows=1, cols=1)
    table.style = pali
    table.rows[0].cells[0].paragraphs[0].add_run(leedsbit("piṭaka"))
    package = document.part.package
    inner = io.BytesIO()
    docx.Document().save(inner)
    word_package = "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
    chunk = Part(PackURI("/word/afchunk.docx"), word_package, inner.getvalue(), package)
    rid = document.part.relate_to(chunk, RELATIONSHIP_TYPE.A_F_CHUNK)
    document.element.body.insert(0, parse_xml('<w:altChunk %s xmlns:r="%s" r:id="%s"/>' % (
        _WORD_NAMESPACE, RELATIONSHIP_TYPE.OFFICE_DOCUMENT.rsplit("/", 1)[0], rid)))
    embedded = Part(PackURI("/word/embeddings/Microsoft_Word_Document1.docx"),
                    word_package, inner.getvalue(), package)
    document.part.relate_to(embedded, RELATIONSHIP_TYPE.PACKAGE)
    document.save(path)


_CORE_MAPPINGS = ("xmlns:ns0='http://purl.org/dc/elements/1.1/' xmlns:ns1='http://schemas."
                  "openxmlformats.org/package/2006/metadata/core-properties' ")
_COVER_PAGE = "http://schemas.microsoft.com/office/2006/coverPageProps"


def _bound_control(alias, store, xpath, mappings, shown, font=LEEDSBIT):
    """A plain text content control whose text is bound to a node of the data store, as Word's
    cover pages hold them."""
    return parse_xml(
        '<w:sdt %s><w:sdtPr><w:alias w:val="%s"/><w:id w:val="%d"/>'
        '<w:dataBinding w:prefixMappings="%s" w:xpath="%s" w:storeItemID="%s"/><w:text/>'
        '</w:sdtPr><w:sdtContent><w:r><w:rPr><w:rFonts w:ascii="%s" w:hAnsi="%s"/></w:rPr>'
        '<w:t>%s</w:t></w:r></w:sdtContent></w:sdt>'
        % (_WORD_NAMESPACE, alias, random.randrange(1, 1 << 30), mappings, xpath, store, font,
           font, shown))


def make_bound_docx(path):
    """A cover page's controls bound to the document's properties, in LeedsBit: the Title to the
    core properties' title, in the body and again in the header, the Abstract to Word's cover
    page properties, a custom XML item, and the Company to the extended properties (app.xml,
    which python-docx keeps as bytes); and a control whose XPath is one Word accepts but that is
    not a plain path of steps."""
    document = docx.Document()
    title = leedsbit("Evaṃ me sutaṃ bhagavā")
    abstract = leedsbit("Ānanda piṭaka")
    document.core_properties.title = title
    core = "{6C3C8BC8-F283-45AE-878A-BAB7291924A1}"
    cover = "{55AF091B-3C7A-41E3-B477-F2FDAA23CFDA}"
    title_path = "/ns1:coreProperties[1]/ns0:title[1]"
    cover_mappings = "xmlns:ns0='%s' " % _COVER_PAGE
    document.add_paragraph()._p.append(_bound_control("Title", core, title_path, _CORE_MAPPINGS,
                                                      title))
    document.add_paragraph()._p.append(_bound_control(
        "Abstract", cover, "/ns0:CoverPageProperties[1]/ns0:Abstract[1]", cover_mappings,
        abstract))
    document.add_paragraph()._p.append(_bound_control(
        "Abstract", cover, "//ns0:Abstract", cover_mappings, abstract))
    company = leedsbit("Saṅgha")
    document.add_paragraph()._p.append(_bound_control(
        "Company", "{6668398D-A668-4E3E-A5EB-62B293D839F1}", "/ns0:Properties[1]/ns0:Company[1]",
        "xmlns:ns0='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties' ",
        company))
    document.sections[0].header.paragraphs[0]._p.append(_bound_control(
        "Title", core, title_path, _CORE_MAPPINGS, title))
    package = document.part.package
    item = Part(PackURI("/customXml/item9.xml"), "application/xml", (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<CoverPageProperties '
        'xmlns="%s"><PublishDate/><Abstract>%s</Abstract><CompanyAddress/>'
        '</CoverPageProperties>' % (_COVER_PAGE, abstract)).encode("utf-8"), package)
    properties = Part(
        PackURI("/customXml/itemProps9.xml"),
        "application/vnd.openxmlformats-officedocument.customXmlProperties+xml", (
            '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<ds:datastoreItem '
            'ds:itemID="%s" xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/'
            'customXml"><ds:schemaRefs><ds:schemaRef ds:uri="%s"/></ds:schemaRefs>'
            '</ds:datastoreItem>' % (cover, _COVER_PAGE)).encode("utf-8"), package)
    app = next(p for p in package.iter_parts() if p.partname == "/docProps/app.xml")
    app._blob = app.blob.replace(b"<Company/>", ("<Company>%s</Company>" % company).encode())
    item.relate_to(properties, RELATIONSHIP_TYPE.CUSTOM_XML_PROPS)
    document.part.relate_to(item, RELATIONSHIP_TYPE.CUSTOM_XML)
    document.save(path)


def make_lost_docx(path):
    """LeedsBit text whose font name was lost on the way (now Arial), beside a Wingdings
    symbol."""
    document = docx.Document()
    paragraph = document.add_paragraph()
    paragraph.add_run(leedsbit("Evaṃ me sutaṃ")).font.name = "Arial"
    paragraph.add_run("J").font.name = "Wingdings"
    document.save(path)


_WORD_NAMESPACE = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def make_glossary_docx(path):
    """A document whose glossary (its building blocks) holds LeedsBit text: one entry by a
    paragraph style of the glossary's own styles, one by direct formatting. Only Word makes a
    glossary, so its two parts are written here and added with python-docx's package API."""
    document = docx.Document()
    document.add_paragraph("Body")
    glossary_xml = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<w:glossaryDocument %s><w:docParts>'
        '<w:docPart><w:docPartPr><w:name w:val="Pali"/><w:category><w:name w:val="General"/>'
        '<w:gallery w:val="autoTxt"/></w:category></w:docPartPr><w:docPartBody>'
        '<w:p><w:pPr><w:pStyle w:val="PaliText"/></w:pPr><w:r><w:t>%s</w:t></w:r></w:p>'
        '<w:p><w:r><w:rPr><w:rFonts w:ascii="%s" w:hAnsi="%s"/></w:rPr><w:t>%s</w:t></w:r>'
        '</w:p></w:docPartBody></w:docPart></w:docParts></w:glossaryDocument>'
        % (_WORD_NAMESPACE, leedsbit("Ānanda"), LEEDSBIT, LEEDSBIT, leedsbit("piṭaka")))
    styles_xml = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<w:styles %s><w:style w:type="paragraph" w:styleId="PaliText"><w:name w:val="Pali Text"/>'
        '<w:rPr><w:rFonts w:ascii="%s" w:hAnsi="%s"/></w:rPr></w:style></w:styles>'
        % (_WORD_NAMESPACE, LEEDSBIT, LEEDSBIT))
    package = document.part.package
    glossary = Part(PackURI("/word/glossary/document.xml"),
                    CONTENT_TYPE.WML_DOCUMENT_GLOSSARY, glossary_xml.encode("utf-8"), package)
    styles = Part(PackURI("/word/glossary/styles.xml"), CONTENT_TYPE.WML_STYLES,
                  styles_xml.encode("utf-8"), package)
    glossary.relate_to(styles, RELATIONSHIP_TYPE.STYLES)
    document.part.relate_to(glossary, RELATIONSHIP_TYPE.GLOSSARY_DOCUMENT)
    document.save(path)


def _pali_odt(*faces):
    """An OpenDocument text whose default paragraph font is LeedsBit, with the font faces."""
    document = OpenDocumentText()
    document.fontfacedecls.addElement(style.FontFace(name=LEEDSBIT, fontfamily="'%s'" % LEEDSBIT))
    for face in faces:
        document.fontfacedecls.addElement(face)
    default = style.DefaultStyle(family="paragraph")
    default.addElement(style.TextProperties(fontname=LEEDSBIT))
    document.styles.addElement(default)
    return document


def _text_style(document, name, **properties):
    made = style.Style(name=name, family="text")
    made.addElement(style.TextProperties(**properties))
    document.automaticstyles.addElement(made)
    return made


def make_ruby_odt(path):
    """LeedsBit text with a ruby: the base text in the paragraph's font and its annotation in
    a LeedsBit text style. LibreOffice saves it as a Word ruby (w:ruby)."""
    document = _pali_odt()
    pali = _text_style(document, "Pali", fontname=LEEDSBIT)
    paragraph = text.P(text=leedsbit("Evaṃ "))
    ruby = text.Ruby()
    base = text.RubyBase()
    base.addText(leedsbit("dhammaṃ"))
    ruby.addElement(base)
    ruby.addElement(text.RubyText(stylename=pali, text=leedsbit("ṭīkā")))
    paragraph.addElement(ruby)
    document.text.addElement(paragraph)
    document.save(path)


def make_marked_odt(path):
    """Typed text beside text in a font that the document marks as a symbol font
    (style:font-charset="x-symbol"; LibreOffice writes w:charset 02 for it in .docx)."""
    document = _pali_odt(style.FontFace(name="Pali Dingbats", fontfamily="'Pali Dingbats'",
                                        fontcharset="x-symbol"))
    dingbats = _text_style(document, "Dingbats", fontname="Pali Dingbats")
    paragraph = text.P(text="saa ")
    paragraph.addElement(text.Span(stylename=dingbats, text="saa"))
    document.text.addElement(paragraph)
    document.save(path)


def make_fields_odt(path):
    """LeedsBit text in fields that show the document's title, which LibreOffice fills from
    meta.xml as it opens the document: in the body and again in a bold span; and an embedded text
    document."""
    document = _pali_odt()
    bold = _text_style(document, "Bold", fontweight="bold")
    title = leedsbit("Evaṃ me sutaṃ") + " saa"  # of which typed text changes only "saa"
    document.meta.addElement(dc.Title(text=title))
    paragraph = text.P(text=leedsbit("Ānanda: "))
    paragraph.addElement(text.Title(text=title))
    document.text.addElement(paragraph)
    span = text.Span(stylename=bold)
    span.addElement(text.Title(text=title))
    last = text.P()
    last.addElement(span)
    document.text.addElement(last)
    # A text document embedded as an object of its own, which is left as it is.
    embedded = OpenDocumentText()
    embedded.text.addElement(text.P(text=title))
    frame = draw.Frame(width="5cm", height="1cm", anchortype="paragraph")
    frame.addElement(draw.Object(href=document.addObject(embedded)))
    holder = text.P()
    holder.addElement(frame)
    document.text.addElement(holder)
    document.save(path)


def make_joins_odt(path):
    """Typed text whose patterns run across spans: "bhagava" and a bold "a", which the join
    leaves empty, and ".t" across an empty bold span, which stays."""
    document = _pali_odt()
    bold = _text_style(document, "Bold", fontweight="bold")
    italic = _text_style(document, "Italic", fontstyle="italic")
    paragraph = text.P(text="bhagava")
    paragraph.addElement(text.Span(stylename=bold, text="a"))
    paragraph.addText(" pi.")
    paragraph.addElement(text.Span(stylename=bold))
    paragraph.addElement(text.Span(stylename=italic, text="taka"))
    document.text.addElement(paragraph)
    document.save(path)


def make_look_docx(path):
    """LeedsBit words at 20 pt and bold (the run's own), at 16 pt and italic (a character
    style's), and at 10 pt (the paragraph's own run): "buddha", "dhamma", "saṃgha"."""
    from docx.shared import Pt
    document = docx.Document()
    big = document.add_paragraph().add_run("buddha")
    big.font.name = LEEDSBIT
    big.font.size = Pt(20)
    big.bold = True
    character = document.styles.add_style("Pali Large", WD_STYLE_TYPE.CHARACTER)
    character.font.name = LEEDSBIT
    character.font.size = Pt(16)
    character.font.italic = True
    document.add_paragraph().add_run("dhamma", style=character)
    small = document.add_paragraph().add_run(leedsbit("saṃgha"))
    small.font.name = LEEDSBIT
    small.font.size = Pt(10)
    document.save(path)


def make_look_odt(path):
    """The same words in paragraph styles of an .odt: 20 pt bold, 16 pt italic and 10 pt."""
    document = OpenDocumentText()
    document.fontfacedecls.addElement(style.FontFace(name=LEEDSBIT, fontfamily=LEEDSBIT))
    for name, word, properties in (
            ("Big", "buddha", {"fontsize": "20pt", "fontweight": "bold"}),
            ("Large", "dhamma", {"fontsize": "16pt", "fontstyle": "italic"}),
            ("Small", leedsbit("saṃgha"), {"fontsize": "10pt"})):
        paragraph_style = style.Style(name=name, family="paragraph")
        paragraph_style.addElement(style.TextProperties(fontname=LEEDSBIT, **properties))
        document.styles.addElement(paragraph_style)
        document.text.addElement(text.P(stylename=paragraph_style, text=word))
    document.save(path)
