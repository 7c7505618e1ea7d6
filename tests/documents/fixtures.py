"""The documents the tests convert, made with python-docx and odfpy; LibreOffice saves some of
them again in its own way (see document_test.py).

LeedsBit PaliTranslit text is written as word processors store it: the Windows-1252 character of
each byte of the font. The bytes used here: long a 0x8C (U+0152), capital long a 0xEE (U+00EE),
long i 0xB4 (U+00B4), restrained m 0xB5 (U+00B5), cerebral t 0xCA (U+00CA), guttural n 0xBA
(U+00BA), palatal n 0x96 (U+2013).
"""

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
import io
import random

from odf import dc, draw, manifest, office, style, table, text
from odf.opendocument import OpenDocumentText

LEEDSBIT = "LeedsBit PaliTranslit"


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


def _field(paragraph, code, result):
    """A field as Word stores one: its code between field characters, then its result."""
    def char(kind):
        element = OxmlElement("w:fldChar")
        element.set(qn("w:fldCharType"), kind)
        paragraph.add_run()._r.append(element)
    char("begin")
    instruction = OxmlElement("w:instrText")
    instruction.set(qn("xml:space"), "preserve")
    instruction.text = code
    run = paragraph.add_run()
    run.font.name = LEEDSBIT
    run._r.append(instruction)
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
    """Typed Pali: patterns split between runs, a heading in the theme's heading font, body text
    in its body font, and a run in Arial."""
    document = docx.Document()
    document.add_heading("Aananda", level=1)
    paragraph = document.add_paragraph()
    paragraph.add_run("bhagava")
    paragraph.add_run("a").bold = True
    paragraph.add_run(" pi.")
    paragraph.add_run("taka").italic = True
    paragraph.add_run(" ~naa.na")
    document.add_paragraph().add_run("Arial saa").font.name = "Arial"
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
