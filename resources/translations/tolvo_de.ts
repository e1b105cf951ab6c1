<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BlogPostEditorView</name>
    <message>
        <source>Edit Post</source>
        <translation>Beitrag bearbeiten</translation>
    </message>
    <message>
        <source>New Post</source>
        <translation>Neuer Beitrag</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Permalink (https://...)</source>
        <translation>Permalink (https://...)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <translation>Speichern (%1)</translation>
    </message>
    <message>
        <source>What you typed in this post has not been saved.</source>
        <translation>Was Sie in diesem Beitrag geschrieben haben, ist nicht gesichert.</translation>
    </message>
    <message>
        <source>Scroll Description</source>
        <translation>Beschreibung rollen</translation>
    </message>
    <message>
        <source>Scroll Post</source>
        <translation>Beitrag rollen</translation>
    </message>
    <message>
        <source>Required to save</source>
        <translation>Zum Speichern nötig</translation>
    </message>
</context>
<context>
    <name>BlogSettingsView</name>
    <message>
        <source>RSS Feed Settings</source>
        <translation>RSS-Feed-Einstellungen</translation>
    </message>
    <message>
        <source>Blog Title</source>
        <translation>Blog-Titel</translation>
    </message>
    <message>
        <source>Blog Link</source>
        <translation>Blog-Link</translation>
    </message>
    <message>
        <source>Blog Description</source>
        <translation>Blog-Beschreibung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Publish To</source>
        <translation>Veröffentlichen nach</translation>
    </message>
    <message>
        <source>/path/to/feed.xml or sftp://user@host/path/feed.xml</source>
        <translation>/pfad/zu/feed.xml oder sftp://benutzer@host/pfad/feed.xml</translation>
    </message>
    <message>
        <source>Publish after every change</source>
        <translation>Nach jeder Änderung veröffentlichen</translation>
    </message>
    <message>
        <source>Feed Address</source>
        <translation>Feed-Adresse</translation>
    </message>
    <message>
        <source>https://example.com/feed.xml</source>
        <translation>https://example.com/feed.xml</translation>
    </message>
    <message>
        <source>Scroll Settings</source>
        <translation>Einstellungen rollen</translation>
    </message>
    <message>
        <source>What you typed in the blog settings has not been saved.</source>
        <translation>Was Sie in den Blog-Einstellungen geschrieben haben, ist nicht gesichert.</translation>
    </message>
</context>
<context>
    <name>BlogViewModel</name>
    <message>
        <source>Not a local file: %1</source>
        <translation>Keine lokale Datei: %1</translation>
    </message>
    <message>
        <source>Add Post</source>
        <translation>Beitrag hinzufügen</translation>
    </message>
    <message>
        <source>Edit Post</source>
        <translation>Beitrag bearbeiten</translation>
    </message>
    <message>
        <source>Deleted “%1”</source>
        <translation>„%1“ gelöscht</translation>
    </message>
    <message numerus="yes">
        <source>Deleted %n posts</source>
        <translation>
            <numerusform>%n Beitrag gelöscht</numerusform>
            <numerusform>%n Beiträge gelöscht</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Post</source>
        <translation>Beitrag löschen</translation>
    </message>
    <message>
        <source>Delete Posts</source>
        <translation>Beiträge löschen</translation>
    </message>
    <message>
        <source>Imported 1 post</source>
        <translation>1 Beitrag importiert</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n posts</source>
        <translation>
            <numerusform>%n Beitrag importiert</numerusform>
            <numerusform>%n Beiträge importiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>%1, replacing %2</source>
        <translation>%1, %2 ersetzt</translation>
    </message>
    <message>
        <source>Blog Settings</source>
        <translation>Blog-Einstellungen</translation>
    </message>
    <message>
        <source>%1 was changed by another program; that version was kept as %2</source>
        <translation>%1 wurde von einem anderen Programm geändert; diese Fassung wurde als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>%1 was changed by another program; reloaded</source>
        <translation>%1 wurde von einem anderen Programm geändert; neu geladen</translation>
    </message>
    <message>
        <source>%1 is Tolvo&apos;s own %2; export to another file</source>
        <translation>%1 ist Tolvos eigene %2; bitte in eine andere Datei exportieren</translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 ist ein Ordner</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>There is no folder %1</source>
        <translation>Den Ordner %1 gibt es nicht</translation>
    </message>
    <message>
        <source>Deleted a post without a title</source>
        <translation>Beitrag ohne Titel gelöscht</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>RSS logo</source>
        <translation>RSS-Logo</translation>
    </message>
    <message>
        <source>Tolvo</source>
        <translation>Tolvo</translation>
    </message>
    <message>
        <source>New Post</source>
        <translation>Neuer Beitrag</translation>
    </message>
    <message>
        <source>Create a new blog post</source>
        <translation>Einen neuen Blogbeitrag schreiben</translation>
    </message>
    <message>
        <source>Export RSS</source>
        <translation>RSS exportieren</translation>
    </message>
    <message>
        <source>Export RSS feed</source>
        <translation>RSS-Feed exportieren</translation>
    </message>
    <message>
        <source>Import RSS</source>
        <translation>RSS importieren</translation>
    </message>
    <message>
        <source>Import existing RSS feeds</source>
        <translation>Vorhandene RSS-Feeds importieren</translation>
    </message>
    <message>
        <source>Blog Settings</source>
        <translation>Blog-Einstellungen</translation>
    </message>
    <message>
        <source>Edit RSS feed settings</source>
        <translation>Einstellungen des RSS-Feeds bearbeiten</translation>
    </message>
    <message>
        <source>Posts</source>
        <translation>Beiträge</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Publish the feed to its target</source>
        <translation>Den Feed an sein Ziel veröffentlichen</translation>
    </message>
    <message>
        <source>Scroll Posts</source>
        <translation>Beiträge rollen</translation>
    </message>
    <message>
        <source>Set where to publish in Blog Settings</source>
        <translation>Wohin veröffentlicht wird, legen Sie in den Blog-Einstellungen fest</translation>
    </message>
    <message>
        <source>Drop to import the feed</source>
        <translation>Zum Importieren des Feeds ablegen</translation>
    </message>
</context>
<context>
    <name>DateTimeField</name>
    <message>
        <source>Choose Date</source>
        <translation>Datum wählen</translation>
    </message>
    <message>
        <source>Previous Month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Next Month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>Type a date and time such as %1</source>
        <translation>Datum und Uhrzeit eingeben, etwa %1</translation>
    </message>
</context>
<context>
    <name>DiscardPrompt</name>
    <message>
        <source>Discard changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Weiter bearbeiten</translation>
    </message>
</context>
<context>
    <name>DocumentWriter</name>
    <message>
        <source>a post&apos;s date cannot be stored</source>
        <translation>das Datum eines Beitrags lässt sich nicht speichern</translation>
    </message>
</context>
<context>
    <name>ExportPrompt</name>
    <message>
        <source>There is no blog to export.</source>
        <translation>Es gibt keinen Blog zum Exportieren.</translation>
    </message>
    <message>
        <source>Feed settings: %1</source>
        <translation>Feed-Einstellungen: %1</translation>
    </message>
    <message>
        <source>Untitled post: %1</source>
        <translation>Beitrag ohne Titel: %1</translation>
    </message>
    <message>
        <source>“%1”: %2</source>
        <translation>„%1“: %2</translation>
    </message>
    <message>
        <source>“%1” already exists. Replace it?</source>
        <translation>„%1“ ist bereits vorhanden. Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>ExportPromptView</name>
    <message>
        <source>Export RSS Feed</source>
        <translation>RSS-Feed exportieren</translation>
    </message>
    <message>
        <source>Enter full file path (e.g. /Users/you/Desktop/feed.xml)</source>
        <translation>Vollständigen Dateipfad eingeben (z. B. /Users/you/Desktop/feed.xml)</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>❌ %1</source>
        <translation>❌ %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Writes %1</source>
        <translation>Schreibt %1</translation>
    </message>
    <message>
        <source>Feed check</source>
        <translation>Feed-Prüfung</translation>
    </message>
    <message>
        <source>⚠ %1</source>
        <translation>⚠ %1</translation>
    </message>
    <message>
        <source>ℹ %1</source>
        <translation>ℹ %1</translation>
    </message>
    <message>
        <source>Problem: %1</source>
        <translation>Problem: %1</translation>
    </message>
    <message>
        <source>Advice: %1</source>
        <translation>Hinweis: %1</translation>
    </message>
    <message>
        <source>Scroll Findings</source>
        <translation>Befunde rollen</translation>
    </message>
    <message>
        <source>Scroll Export</source>
        <translation>Export rollen</translation>
    </message>
    <message>
        <source>What it holds now is lost: the feed is written in its place.</source>
        <translation>Ihr jetziger Inhalt geht verloren: Der Feed wird an ihre Stelle geschrieben.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
</context>
<context>
    <name>FeedCheck</name>
    <message>
        <source>The blog has no title. Give it one in the feed settings.</source>
        <translation>Das Blog hat keinen Titel. Geben Sie ihm in den Feed-Einstellungen einen.</translation>
    </message>
    <message>
        <source>The blog has no link. Enter the address of its home page in the feed settings.</source>
        <translation>Das Blog hat keinen Link. Geben Sie in den Feed-Einstellungen die Adresse seiner Startseite ein.</translation>
    </message>
    <message>
        <source>The blog link is not a full web address. Enter one that starts with https://.</source>
        <translation>Der Blog-Link ist keine vollständige Webadresse. Geben Sie eine ein, die mit https:// beginnt.</translation>
    </message>
    <message>
        <source>The blog has no description. Say in a sentence what it is about in the feed settings.</source>
        <translation>Das Blog hat keine Beschreibung. Sagen Sie in den Feed-Einstellungen in einem Satz, worum es geht.</translation>
    </message>
    <message>
        <source>No feed address is set, so readers cannot tell where the feed lives and its posts carry no guid. Enter the address the feed is published at in the feed settings.</source>
        <translation>Es ist keine Feed-Adresse eingestellt: Feedreader erfahren nicht, wo der Feed liegt, und seine Beiträge tragen keine GUID. Geben Sie in den Feed-Einstellungen die Adresse ein, unter der der Feed veröffentlicht wird.</translation>
    </message>
    <message>
        <source>The feed address is not a full web address. Enter the one readers fetch the feed from, starting with https://.</source>
        <translation>Die Feed-Adresse ist keine vollständige Webadresse. Geben Sie die ein, von der Feedreader den Feed abrufen, beginnend mit https://.</translation>
    </message>
    <message>
        <source>The post has no permalink. Enter the full address where it can be read.</source>
        <translation>Der Beitrag hat keinen Permalink. Geben Sie die vollständige Adresse ein, unter der er zu lesen ist.</translation>
    </message>
    <message>
        <source>The permalink contains spaces. Remove them or write them as %20.</source>
        <translation>Der Permalink enthält Leerzeichen. Entfernen Sie sie oder schreiben Sie sie als %20.</translation>
    </message>
    <message>
        <source>The permalink is relative. Enter the full address, starting with https://.</source>
        <translation>Der Permalink ist relativ. Geben Sie die vollständige Adresse ein, beginnend mit https://.</translation>
    </message>
    <message>
        <source>The permalink is not a web address. Enter one that starts with https://.</source>
        <translation>Der Permalink ist keine Webadresse. Geben Sie eine ein, die mit https:// beginnt.</translation>
    </message>
    <message>
        <source>The post has neither a title nor a description. Give it at least one of them.</source>
        <translation>Der Beitrag hat weder Titel noch Beschreibung. Geben Sie ihm mindestens eines davon.</translation>
    </message>
    <message>
        <source>The title contains HTML tags, which readers show as they are. Write it as plain text.</source>
        <translation>Der Titel enthält HTML-Tags, die Feedreader unverändert anzeigen. Schreiben Sie ihn als reinen Text.</translation>
    </message>
    <message>
        <source>The date lies before 1990, which readers take for a mistake. Check it.</source>
        <translation>Das Datum liegt vor 1990, was Feedreader für einen Fehler halten. Prüfen Sie es.</translation>
    </message>
    <message>
        <source>The date lies more than a day in the future. Check it.</source>
        <translation>Das Datum liegt mehr als einen Tag in der Zukunft. Prüfen Sie es.</translation>
    </message>
    <message>
        <source>The description contains a script, which readers remove. Take it out.</source>
        <translation>Die Beschreibung enthält ein Skript, das Feedreader entfernen. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>The description embeds content (iframe, object or embed), which readers remove. Link to it instead.</source>
        <translation>Die Beschreibung bettet Inhalte ein (iframe, object oder embed), die Feedreader entfernen. Verlinken Sie sie stattdessen.</translation>
    </message>
    <message>
        <source>The description has event-handler attributes (such as onclick), which readers remove. Take them out.</source>
        <translation>Die Beschreibung hat Event-Handler-Attribute (etwa onclick), die Feedreader entfernen. Nehmen Sie sie heraus.</translation>
    </message>
    <message>
        <source>The description links to a relative address, which breaks in readers. Use full addresses in its links and images.</source>
        <translation>Die Beschreibung verweist auf eine relative Adresse, die in Feedreadern nicht funktioniert. Verwenden Sie in Links und Bildern vollständige Adressen.</translation>
    </message>
    <message>
        <source>Another post has the same permalink, so readers may show only one of them. Give each post its own.</source>
        <translation>Ein anderer Beitrag hat denselben Permalink, daher zeigen Feedreader vielleicht nur einen davon. Geben Sie jedem Beitrag einen eigenen.</translation>
    </message>
    <message>
        <source>The blog title contains HTML tags, which readers show as they are. Write it as plain text.</source>
        <translation>Der Blog-Titel enthält HTML-Tags, die Feedreader unverändert anzeigen. Schreiben Sie ihn als reinen Text.</translation>
    </message>
    <message>
        <source>The blog description contains HTML tags, which readers show as they are. Write it as plain text.</source>
        <translation>Die Blog-Beschreibung enthält HTML-Tags, die Feedreader unverändert anzeigen. Schreiben Sie sie als reinen Text.</translation>
    </message>
    <message>
        <source>The address contains “%1”, which a link cannot hold as it is. Write it as %2.</source>
        <translation>Die Adresse enthält „%1“, das ein Link nicht unverändert enthalten kann. Schreiben Sie es als %2.</translation>
    </message>
    <message>
        <source>The text contains control characters, “�” or pairs such as “Ã©” for “é”, left by text read in the wrong encoding. Retype the characters around them.</source>
        <translation>Der Text enthält Steuerzeichen, „�“ oder Paare wie „Ã©“ für „é“, Reste von Text, der in der falschen Kodierung gelesen wurde. Tippen Sie die Zeichen darum neu.</translation>
    </message>
    <message>
        <source>The description contains a style sheet, which readers remove: they show posts in their own styles. Take it out.</source>
        <translation>Die Beschreibung enthält ein Stylesheet, das Feedreader entfernen: Sie zeigen Beiträge in ihren eigenen Stilen. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>The description contains the element “%1”, which readers remove. Take it out.</source>
        <translation>Die Beschreibung enthält das Element „%1“, das Feedreader entfernen. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>The description contains the tag “%1”, which is not HTML: readers drop it or show it as text. Take it out.</source>
        <translation>Die Beschreibung enthält das Tag „%1“, das kein HTML ist: Feedreader lassen es weg oder zeigen es als Text. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>The description gives the element “%1” the attribute “%2”, which readers remove. Take it out.</source>
        <translation>Die Beschreibung gibt dem Element „%1“ das Attribut „%2“, das Feedreader entfernen. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>A style attribute in the description contains “%1”, which readers remove as unsafe. Take it out.</source>
        <translation>Ein style-Attribut in der Beschreibung enthält „%1“, das Feedreader als unsicher entfernen. Nehmen Sie es heraus.</translation>
    </message>
    <message>
        <source>The description contains “%1”, which stands for a control character or “�”, as text read in the wrong encoding leaves. Write the character meant instead.</source>
        <translation>Die Beschreibung enthält „%1“, das für ein Steuerzeichen oder „�“ steht, wie es Text hinterlässt, der in der falschen Kodierung gelesen wurde. Schreiben Sie stattdessen das gemeinte Zeichen.</translation>
    </message>
</context>
<context>
    <name>FeedImportChooser</name>
    <message>
        <source>Import RSS Feed</source>
        <translation>RSS-Feed importieren</translation>
    </message>
    <message>
        <source>RSS feeds (*.rss *.xml)</source>
        <translation>RSS-Feeds (*.rss *.xml)</translation>
    </message>
    <message>
        <source>⚠ %1</source>
        <translation>⚠ %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Add to Posts</source>
        <translation>Zu den Beiträgen hinzufügen</translation>
    </message>
    <message>
        <source>Replace Posts</source>
        <translation>Beiträge ersetzen</translation>
    </message>
    <message>
        <source>Scroll Review</source>
        <translation>Übersicht rollen</translation>
    </message>
</context>
<context>
    <name>FeedImporter</name>
    <message>
        <source>Failed to read RSS file</source>
        <translation>RSS-Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>No items found</source>
        <translation>Keine Einträge gefunden</translation>
    </message>
    <message>
        <source>1 item found</source>
        <translation>1 Eintrag gefunden</translation>
    </message>
    <message numerus="yes">
        <source>%n items found</source>
        <translation>
            <numerusform>%n Eintrag gefunden</numerusform>
            <numerusform>%n Einträge gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(ohne Titel)</translation>
    </message>
    <message>
        <source>Your posts are unchanged.</source>
        <translation>Ihre Beiträge bleiben unverändert.</translation>
    </message>
    <message>
        <source>Replace Posts takes the place of your 1 post.</source>
        <translation>„Beiträge ersetzen“ tritt an die Stelle Ihres 1 Beitrags.</translation>
    </message>
    <message numerus="yes">
        <source>Replace Posts takes the place of your %n posts.</source>
        <translation>
            <numerusform>„Beiträge ersetzen“ tritt an die Stelle Ihres %n Beitrags.</numerusform>
            <numerusform>„Beiträge ersetzen“ tritt an die Stelle Ihrer %n Beiträge.</numerusform>
        </translation>
    </message>
    <message>
        <source>This is an Atom feed: it has no RSS items to import.</source>
        <translation>Dies ist ein Atom-Feed: Er enthält keine RSS-Einträge zum Importieren.</translation>
    </message>
    <message>
        <source>The file ends before &lt;/rss&gt;: it may have been cut short.</source>
        <translation>Die Datei endet vor &lt;/rss&gt;: Sie ist vielleicht abgeschnitten.</translation>
    </message>
    <message>
        <source>1 item without a title.</source>
        <translation>1 Eintrag ohne Titel.</translation>
    </message>
    <message numerus="yes">
        <source>%n items without a title.</source>
        <translation>
            <numerusform>%n Eintrag ohne Titel.</numerusform>
            <numerusform>%n Einträge ohne Titel.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item with a date that could not be read: it is dated now.</source>
        <translation>1 Eintrag mit unlesbarem Datum: Er erhält das jetzige Datum.</translation>
    </message>
    <message numerus="yes">
        <source>%n items with a date that could not be read: they are dated now.</source>
        <translation>
            <numerusform>%n Eintrag mit unlesbarem Datum: Er erhält das jetzige Datum.</numerusform>
            <numerusform>%n Einträge mit unlesbarem Datum: Sie erhalten das jetzige Datum.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item already among your posts: Add to Posts skips it.</source>
        <translation>1 Eintrag ist schon unter Ihren Beiträgen: „Zu den Beiträgen hinzufügen“ überspringt ihn.</translation>
    </message>
    <message numerus="yes">
        <source>%n items already among your posts: Add to Posts skips them.</source>
        <translation>
            <numerusform>%n Eintrag ist schon unter Ihren Beiträgen: „Zu den Beiträgen hinzufügen“ überspringt ihn.</numerusform>
            <numerusform>%n Einträge sind schon unter Ihren Beiträgen: „Zu den Beiträgen hinzufügen“ überspringt sie.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item without a description: its post has no text.</source>
        <translation>1 Eintrag ohne Beschreibung: sein Beitrag hat keinen Text.</translation>
    </message>
    <message numerus="yes">
        <source>%n items without a description: their posts have no text.</source>
        <translation>
            <numerusform>%n Eintrag ohne Beschreibung: sein Beitrag hat keinen Text.</numerusform>
            <numerusform>%n Einträge ohne Beschreibung: ihre Beiträge haben keinen Text.</numerusform>
        </translation>
    </message>
    <message>
        <source>The file is empty: it has no RSS items to import.</source>
        <translation>Die Datei ist leer: Sie enthält keine RSS-Einträge zum Importieren.</translation>
    </message>
    <message>
        <source>This is an RSS 1.0 feed: it has no RSS 2.0 items to import.</source>
        <translation>Dies ist ein RSS-1.0-Feed: Er enthält keine RSS-2.0-Einträge zum Importieren.</translation>
    </message>
    <message>
        <source>This file is not an RSS feed: it has no RSS items to import.</source>
        <translation>Diese Datei ist kein RSS-Feed: Sie enthält keine RSS-Einträge zum Importieren.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed import&apos;s message, then its reason, as a screen reader reads them.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>FeedPublisher</name>
    <message>
        <source>Published to %1 at %2</source>
        <translation>Veröffentlicht unter %1 um %2</translation>
    </message>
    <message>
        <source>Could not publish: %1</source>
        <translation>Veröffentlichen nicht möglich: %1</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>There is no file or folder %1.</source>
        <translation>Es gibt keine Datei und keinen Ordner %1.</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A file&apos;s size, then when it last changed.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>File, %1</source>
        <extracomment>What a screen reader says of a file after its name: its size and when it last changed.</extracomment>
        <translation>Datei, %1</translation>
    </message>
    <message>
        <source>You may not read the folder %1.</source>
        <translation>Sie dürfen den Ordner %1 nicht lesen.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>You may not open the folder %1.</source>
        <translation>Sie dürfen den Ordner %1 nicht öffnen.</translation>
    </message>
</context>
<context>
    <name>FileChooserSheet</name>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Show the folder that holds this one</source>
        <translation>Den übergeordneten Ordner zeigen</translation>
    </message>
    <message>
        <source>Folder or file path</source>
        <translation>Pfad eines Ordners oder einer Datei</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Type a folder to show or a file to open, then press Return</source>
        <translation>Einen Ordner zum Anzeigen oder eine Datei zum Öffnen eingeben, dann die Eingabetaste drücken</translation>
    </message>
    <message>
        <source>Folders and files in %1</source>
        <translation>Ordner und Dateien in %1</translation>
    </message>
    <message>
        <source>Scroll Files</source>
        <translation>Dateien rollen</translation>
    </message>
    <message>
        <source>No folders or matching files here</source>
        <translation>Hier gibt es keine Ordner und keine passenden Dateien</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>FootNotice</name>
    <message>
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exportiert nach %1</translation>
    </message>
    <message>
        <source>No file manager could show the folder %1</source>
        <translation>Kein Dateimanager konnte den Ordner %1 anzeigen</translation>
    </message>
</context>
<context>
    <name>FootNoticeBar</name>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>PostCardMenu</name>
    <message>
        <source>Edit Post</source>
        <translation>Beitrag bearbeiten</translation>
    </message>
    <message>
        <source>Delete Post</source>
        <translation>Beitrag löschen</translation>
    </message>
</context>
<context>
    <name>PostCardView</name>
    <message>
        <source>Feed problem</source>
        <translation>Feed-Problem</translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(ohne Titel)</translation>
    </message>
    <message>
        <source>Feed problem: %1</source>
        <translation>Feed-Problem: %1</translation>
    </message>
</context>
<context>
    <name>PostFilterModel</name>
    <message>
        <source>As Added</source>
        <translation>Wie hinzugefügt</translation>
    </message>
    <message>
        <source>Newest First</source>
        <translation>Neueste zuerst</translation>
    </message>
    <message>
        <source>Oldest First</source>
        <translation>Älteste zuerst</translation>
    </message>
    <message>
        <source>No blog posts yet.</source>
        <translation>Noch keine Blogbeiträge.</translation>
    </message>
    <message>
        <source>No posts match “%1”</source>
        <translation>Kein Beitrag passt zu „%1“</translation>
    </message>
</context>
<context>
    <name>PostSearchBar</name>
    <message>
        <source>Search posts</source>
        <translation>Beiträge durchsuchen</translation>
    </message>
    <message>
        <source>Sort posts</source>
        <translation>Beiträge sortieren</translation>
    </message>
    <message>
        <source>Sort Orders</source>
        <translation>Sortierungen</translation>
    </message>
    <message>
        <source>Scroll Sort Orders</source>
        <translation>Sortierungen rollen</translation>
    </message>
    <message>
        <source>Clear Search</source>
        <translation>Suche leeren</translation>
    </message>
</context>
<context>
    <name>PublishProgress</name>
    <message>
        <source>Publishing…</source>
        <translation>Wird veröffentlicht …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PublishStatus</name>
    <message>
        <source>Unknown Server</source>
        <translation>Unbekannter Server</translation>
    </message>
    <message>
        <source>The authenticity of host “%1” can&apos;t be established.</source>
        <translation>Die Echtheit des Hosts „%1“ kann nicht festgestellt werden.</translation>
    </message>
    <message>
        <source>%1 key fingerprint is %2.</source>
        <translation>Der Fingerabdruck des %1-Schlüssels ist %2.</translation>
    </message>
    <message>
        <source>Trust this server and publish?</source>
        <translation>Diesem Server vertrauen und veröffentlichen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Trust and Publish</source>
        <translation>Vertrauen und veröffentlichen</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Password for %1 at %2</source>
        <translation>Passwort für %1 auf %2</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Scroll Server Key</source>
        <translation>Serverschlüssel rollen</translation>
    </message>
    <message>
        <source>Scroll Password</source>
        <translation>Passwort rollen</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>Passphrase for the key %1</source>
        <translation>Passphrase für den Schlüssel %1</translation>
    </message>
    <message>
        <source>Scroll Passphrase</source>
        <translation>Passphrase rollen</translation>
    </message>
</context>
<context>
    <name>PublishTarget</name>
    <message>
        <source>“%1” is not an absolute path or an sftp:// address</source>
        <translation>„%1“ ist weder ein absoluter Pfad noch eine sftp://-Adresse</translation>
    </message>
    <message>
        <source>“%1” names a folder; add the feed&apos;s file name</source>
        <translation>„%1“ ist ein Ordner; ergänzen Sie den Dateinamen des Feeds</translation>
    </message>
    <message>
        <source>Leave the password out of the address; it is asked for when needed</source>
        <translation>Lassen Sie das Passwort aus der Adresse weg; es wird bei Bedarf abgefragt</translation>
    </message>
    <message>
        <source>The address has no user name: write it as sftp://user@host/path/feed.xml</source>
        <translation>Der Adresse fehlt der Benutzername: schreiben Sie sftp://benutzer@host/pfad/feed.xml</translation>
    </message>
    <message>
        <source>The address has no host: write it as sftp://user@host/path/feed.xml</source>
        <translation>Der Adresse fehlt der Host: schreiben Sie sftp://benutzer@host/pfad/feed.xml</translation>
    </message>
    <message>
        <source>The address has no valid port</source>
        <translation>Die Adresse hat keinen gültigen Port</translation>
    </message>
    <message>
        <source>The address has no file path: write it as sftp://user@host/path/feed.xml</source>
        <translation>Der Adresse fehlt der Dateipfad: schreiben Sie sftp://benutzer@host/pfad/feed.xml</translation>
    </message>
    <message>
        <source>No target is set</source>
        <translation>Es ist kein Ziel festgelegt</translation>
    </message>
    <message>
        <source>FTP sends the password unprotected and is not supported; use an sftp:// address</source>
        <translation>FTP überträgt das Passwort ungeschützt und wird nicht unterstützt; verwenden Sie eine sftp://-Adresse</translation>
    </message>
    <message>
        <source>A web address cannot be published to; use an sftp:// address or a local path</source>
        <translation>An eine Webadresse kann nicht veröffentlicht werden; verwenden Sie eine sftp://-Adresse oder einen lokalen Pfad</translation>
    </message>
    <message>
        <source>“%1” addresses are not supported; use an sftp:// address or a local path</source>
        <translation>„%1“-Adressen werden nicht unterstützt; verwenden Sie eine sftp://-Adresse oder einen lokalen Pfad</translation>
    </message>
    <message>
        <source>The address is not valid: write it as sftp://user@host/path/feed.xml</source>
        <translation>Die Adresse ist ungültig: schreiben Sie sftp://benutzer@host/pfad/feed.xml</translation>
    </message>
    <message>
        <source>“%1” is another computer: publish to it with an sftp:// address</source>
        <translation>„%1“ ist ein anderer Rechner: veröffentlichen Sie dorthin mit einer sftp://-Adresse</translation>
    </message>
    <message>
        <source>“#” and “?” end the file path of an address: write them as %23 and %3F</source>
        <translation>„#“ und „?“ beenden den Dateipfad einer Adresse: schreiben Sie sie als %23 und %3F</translation>
    </message>
</context>
<context>
    <name>RSSFeedImport</name>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <source>The file is not UTF-8 text</source>
        <translation>Die Datei ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>The file is in the encoding %1, which cannot be read here</source>
        <translation>Die Datei ist in der Kodierung %1 geschrieben, die hier nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>The file is not valid %1 text</source>
        <translation>Die Datei ist kein gültiger %1-Text</translation>
    </message>
</context>
<context>
    <name>SafeFileRead</name>
    <message>
        <source>%1 is too large (%2 GB; the limit is 1 GiB)</source>
        <translation>%1 ist zu groß (%2 GB; die Grenze ist 1 GiB)</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 is changing while read</source>
        <translation>%1 ändert sich beim Lesen</translation>
    </message>
</context>
<context>
    <name>SftpUpload</name>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Operation unsupported</source>
        <translation>Vorgang nicht unterstützt</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>The server does not speak SFTP</source>
        <translation>Der Server spricht kein SFTP</translation>
    </message>
    <message>
        <source>The server sent a malformed SFTP reply</source>
        <translation>Der Server hat eine fehlerhafte SFTP-Antwort gesendet</translation>
    </message>
    <message>
        <source>The server sent an unexpected SFTP reply</source>
        <translation>Der Server hat eine unerwartete SFTP-Antwort gesendet</translation>
    </message>
    <message>
        <source>The server did not answer for %1 seconds</source>
        <translation>Der Server hat %1 Sekunden lang nicht geantwortet</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>The host key of %1 has changed (it now presents %2 key %3). Someone could be intercepting the connection, or the server was reinstalled; publishing stays refused until its old key is removed from known_hosts</source>
        <translation>Der Hostschlüssel von %1 hat sich geändert (jetzt %2-Schlüssel %3). Jemand könnte die Verbindung abfangen, oder der Server wurde neu installiert; Veröffentlichen bleibt verweigert, bis der alte Schlüssel aus known_hosts entfernt ist</translation>
    </message>
    <message>
        <source>The host %1 is not known and was not trusted</source>
        <translation>Der Host %1 ist unbekannt und wurde nicht als vertrauenswürdig bestätigt</translation>
    </message>
    <message>
        <source>The server refused the password of %1: %2</source>
        <translation>Der Server hat das Passwort von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused the login of %1: %2</source>
        <translation>Der Server hat die Anmeldung von %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>Cannot connect to %1: %2</source>
        <translation>Keine Verbindung zu %1: %2</translation>
    </message>
    <message>
        <source>Cannot create a file in %1: %2</source>
        <translation>In %1 kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>%1 kann nicht ersetzt werden: %2</translation>
    </message>
    <message>
        <source>Cannot start an SSH session</source>
        <translation>Es kann keine SSH-Sitzung gestartet werden</translation>
    </message>
    <message>
        <source>The server offers no SFTP: %1</source>
        <translation>Der Server bietet kein SFTP an: %1</translation>
    </message>
    <message>
        <source>The host key of %1 (%2 key %3) is marked as revoked in known_hosts; publishing is refused</source>
        <translation>Der Hostschlüssel von %1 (%2-Schlüssel %3) ist in known_hosts als widerrufen markiert; Veröffentlichen wird verweigert</translation>
    </message>
    <message>
        <source>the server reports a failure (its disk may be full)</source>
        <translation>der Server meldet einen Fehler (vielleicht ist sein Speicherplatz voll)</translation>
    </message>
    <message>
        <source>Cannot write %1 on %2: %3</source>
        <translation>%1 kann auf %2 nicht geschrieben werden: %3</translation>
    </message>
    <message>
        <source>%1 is a folder on %2</source>
        <translation>%1 ist auf %2 ein Ordner</translation>
    </message>
    <message>
        <source>The passphrase of the key %1 was not accepted</source>
        <translation>Die Passphrase für den Schlüssel %1 wurde nicht angenommen</translation>
    </message>
</context>
<context>
    <name>StatusBanners</name>
    <message>
        <source>Could not read %1: %2. Nothing can be changed until it can be read.</source>
        <translation>%1 konnte nicht gelesen werden: %2. Bis es gelesen werden kann, lässt sich nichts ändern.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Saving your changes before closing…</source>
        <translation>Ihre Änderungen werden vor dem Schließen gespeichert …</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>A file that could not be read was kept aside as %1.</source>
        <translation>
            <numerusform>Eine Datei, die nicht gelesen werden konnte, wurde als %1 beiseitegelegt.</numerusform>
            <numerusform>Dateien, die nicht gelesen werden konnten, wurden als %1 beiseitegelegt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Publishing your changes before closing…</source>
        <translation>Ihre Änderungen werden vor dem Schließen veröffentlicht …</translation>
    </message>
</context>
<context>
    <name>StoredDocument</name>
    <message>
        <source>no Documents folder is known for this user</source>
        <translation>für diesen Benutzer ist kein Dokumente-Ordner bekannt</translation>
    </message>
    <message>
        <source>the file could not be read, so it is left as it is</source>
        <translation>die Datei konnte nicht gelesen werden und bleibt daher unverändert</translation>
    </message>
    <message>
        <source>another program changed the file, and it could not be kept aside</source>
        <translation>ein anderes Programm hat die Datei geändert, und sie konnte nicht beiseitegelegt werden</translation>
    </message>
    <message>
        <source>the blog is too large to store (over 1 GiB, more than Tolvo reads); the file is left as it was</source>
        <translation>der Blog ist zu groß zum Speichern (über 1 GiB, mehr als Tolvo liest); die Datei bleibt unverändert</translation>
    </message>
</context>
<context>
    <name>TolvoWindow</name>
    <message>
        <source>Tolvo</source>
        <translation>Tolvo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Widerrufen: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Widerrufen</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>Wieder&amp;herstellen: %1</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
</context>
<context>
    <name>UnsavedClosePrompt</name>
    <message>
        <source>Close without saving?</source>
        <translation>Ohne Speichern schließen?</translation>
    </message>
    <message>
        <source>Your latest changes could not be saved to %1: %2
If you close Tolvo now, they are lost.</source>
        <translation>Ihre letzten Änderungen konnten nicht in %1 gespeichert werden: %2
Wenn Sie Tolvo jetzt schließen, gehen sie verloren.</translation>
    </message>
    <message>
        <source>Close Without Saving</source>
        <translation>Ohne Speichern schließen</translation>
    </message>
    <message>
        <source>Keep Open</source>
        <translation>Geöffnet lassen</translation>
    </message>
</context>
</TS>
