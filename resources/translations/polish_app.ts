<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ContactWindow</name>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;zq707 project&lt;/b&gt;&lt;br&gt;Configuration and monitoring tool&lt;br&gt;for ZQ707 and ZQ909 stage dimmers&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Projekt zq707&lt;/b&gt;&lt;br&gt;Narzędzie do konfiguracji i monitorowania&lt;br&gt;ściemniaczy scenicznych ZQ707 i ZQ909&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;E-mail: &lt;a href=&quot;mailto:zq707@example.org&quot;&gt;zq707@example.org&lt;/a&gt;&lt;br&gt;Web: &lt;a href=&quot;https://zq707.example.org&quot;&gt;zq707.example.org&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;E-mail: &lt;a href=&quot;mailto:zq707@example.org&quot;&gt;zq707@example.org&lt;/a&gt;&lt;br&gt;WWW: &lt;a href=&quot;https://zq707.example.org&quot;&gt;zq707.example.org&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Zq707 / Zq909</source>
        <translation>Zq707 / Zq909</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Podsumowanie</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Urządzenia</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>Wyszukaj</translation>
    </message>
    <message>
        <source>Read configuration</source>
        <translation>Odczytaj konfigurację</translation>
    </message>
    <message>
        <source>Send configuration</source>
        <translation>Wyślij konfigurację</translation>
    </message>
    <message>
        <source>Load configuration from file</source>
        <translation>Wczytaj konfigurację z pliku</translation>
    </message>
    <message>
        <source>Save configuration to file</source>
        <translation>Zapisz konfigurację do pliku</translation>
    </message>
    <message>
        <source>Copy configuration</source>
        <translation>Kopiuj konfigurację</translation>
    </message>
    <message>
        <source>Paste configuration</source>
        <translation>Wklej konfigurację</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanały</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>Programowanie</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nowy</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Open layout</source>
        <translation>Otwórz układ</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Zapisz układ</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Discover devices</source>
        <translation>Wyszukaj urządzenia</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Angielski</translation>
    </message>
    <message>
        <source>English language</source>
        <translation>Język angielski</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message>
        <source>Polish language</source>
        <translation>Język polski</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Instrukcja</translation>
    </message>
    <message>
        <source>Show manual</source>
        <translation>Pokaż instrukcję</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>About application</source>
        <translation>Informacje o programie</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>O Qt</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Konfiguracja</translation>
    </message>
    <message>
        <source>Configuration %1 exists on list. Overwrite?</source>
        <translation>Konfiguracja %1 jest już na liście. Zastąpić?</translation>
    </message>
    <message>
        <source>Clear connections</source>
        <translation>Wyczyść połączenia</translation>
    </message>
    <message>
        <source>This operation will clear all current connections and downloaded configs. Are you sure?</source>
        <translation>Ta operacja usunie wszystkie bieżące połączenia i pobrane konfiguracje. Czy na pewno?</translation>
    </message>
    <message>
        <source>No devices</source>
        <translation>Brak urządzeń</translation>
    </message>
    <message>
        <source>No devices found</source>
        <translation>Nie znaleziono urządzeń</translation>
    </message>
    <message>
        <source>You inserted wrong passwords to those devices. Try another one or cancel.</source>
        <translation>Podano błędne hasła do tych urządzeń. Spróbuj innych lub anuluj.</translation>
    </message>
    <message>
        <source>No selected devices.</source>
        <translation>Nie wybrano żadnego urządzenia.</translation>
    </message>
    <message>
        <source>Get configs</source>
        <translation>Pobieranie konfiguracji</translation>
    </message>
    <message>
        <source>Would you like to get configs from devices?</source>
        <translation>Czy pobrać konfiguracje z urządzeń?</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Błąd połączenia</translation>
    </message>
    <message>
        <source>You are not connected with any dimmer. Try to connect first</source>
        <translation>Nie połączono z żadnym ściemniaczem. Najpierw nawiąż połączenie</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Urządzenie</translation>
    </message>
    <message>
        <source>Select device to download config.</source>
        <translation>Wybierz urządzenie, z którego pobrać konfigurację.</translation>
    </message>
    <message>
        <source>Select device to upload config.</source>
        <translation>Wybierz urządzenie, do którego wysłać konfigurację.</translation>
    </message>
    <message>
        <source>Different IP</source>
        <translation>Inny adres IP</translation>
    </message>
    <message>
        <source>Device IP and config&apos;s IP are different. Continue?</source>
        <translation>Adres IP urządzenia i adres IP konfiguracji są różne. Kontynuować?</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Ustawienia sieci</translation>
    </message>
    <message>
        <source>Change network settings from copied configuration?</source>
        <translation>Przejąć ustawienia sieci z kopiowanej konfiguracji?</translation>
    </message>
    <message>
        <source>Change name</source>
        <translation>Zmiana nazwy</translation>
    </message>
    <message>
        <source>Set new name</source>
        <translation>Podaj nową nazwę</translation>
    </message>
    <message>
        <source>To long name</source>
        <translation>Za długa nazwa</translation>
    </message>
    <message>
        <source>You can set only 32 characters</source>
        <translation>Nazwa może mieć najwyżej 32 znaki</translation>
    </message>
    <message>
        <source>Wrong character</source>
        <translation>Niedozwolony znak</translation>
    </message>
    <message>
        <source>You can only use ASCII characters in name.</source>
        <translation>W nazwie można używać tylko znaków ASCII.</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>There was an error while opening file.</source>
        <translation>Wystąpił błąd podczas otwierania pliku.</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Sukces</translation>
    </message>
    <message>
        <source>Configuration successfuly loaded.</source>
        <translation>Konfiguracja została wczytana.</translation>
    </message>
    <message>
        <source>Error while opening file.</source>
        <translation>Błąd podczas otwierania pliku.</translation>
    </message>
    <message>
        <source>Error while writing file %1: %2</source>
        <translation>Błąd podczas zapisu pliku %1: %2</translation>
    </message>
    <message>
        <source>The file %1 was saved, but it cannot be opened again: %2. Correct that value and save again.</source>
        <translation>Plik %1 został zapisany, ale nie da się go ponownie otworzyć: %2. Popraw tę wartość i zapisz ponownie.</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Zapisz jako...</translation>
    </message>
    <message>
        <source>Program&apos;s language</source>
        <translation>Język programu</translation>
    </message>
    <message>
        <source>You have to restart the application so that this change takes effect.</source>
        <translation>Aby zmiana weszła w życie, uruchom program ponownie.</translation>
    </message>
    <message>
        <source>No program to show %1 was found.</source>
        <translation>Nie znaleziono programu, który pokaże plik %1.</translation>
    </message>
    <message>
        <source>The manual %1 was not found. Looked in:
%2</source>
        <translation>Nie znaleziono instrukcji %1. Przeszukano:
%2</translation>
    </message>
    <message>
        <source>Program name: %1
Program version: %2
</source>
        <translation>Nazwa programu: %1
Wersja programu: %2
</translation>
    </message>
    <message>
        <source>Add dimmer by address…</source>
        <translation>Dodaj ściemniacz po adresie…</translation>
    </message>
    <message>
        <source>Ask one dimmer by its IPv4 address, for example behind a router</source>
        <translation>Zapytaj jeden ściemniacz o jego adres IPv4, na przykład za routerem</translation>
    </message>
    <message>
        <source>Network…</source>
        <translation>Sieć…</translation>
    </message>
    <message>
        <source>Choose the interfaces and addresses that Discover searches</source>
        <translation>Wybierz interfejsy i adresy przeszukiwane przez Wyszukaj</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Brak odpowiedzi</translation>
    </message>
    <message>
        <source>No dimmer answered at %1. Check that the dimmer is switched on and connected, that the address is right, and that this PC can reach that network (cable, router, firewall letting UDP port 6667 through).</source>
        <translation>Żaden ściemniacz nie odpowiedział pod adresem %1. Sprawdź, czy ściemniacz jest włączony i podłączony, czy adres jest poprawny i czy ten komputer ma dostęp do tej sieci (kabel, router, zapora przepuszczająca port UDP 6667).</translation>
    </message>
    <message>
        <source>Extra addresses</source>
        <translation>Dodatkowe adresy</translation>
    </message>
    <message>
        <source>The dimmer at %1 answered. Add this address to the extra addresses that every Discover asks?</source>
        <translation>Ściemniacz pod adresem %1 odpowiedział. Dodać ten adres do dodatkowych adresów, które pyta każde wyszukiwanie?</translation>
    </message>
    <message>
        <source>Already connected</source>
        <translation>Już połączony</translation>
    </message>
    <message>
        <source>The dimmer at %1 is already connected.</source>
        <translation>Ściemniacz pod adresem %1 jest już połączony.</translation>
    </message>
    <message>
        <source>The configuration would give %1 (%2) the IP %3, which %4 (%5) already uses. Change the IP on the Settings page first.</source>
        <translation>Konfiguracja nadałaby urządzeniu %1 (%2) adres IP %3, którego używa już %4 (%5). Najpierw zmień IP na stronie Ustawienia.</translation>
    </message>
    <message>
        <source>Dimmer address: %1
Configuration IP: %2, mask %3</source>
        <translation>Adres ściemniacza: %1
IP konfiguracji: %2, maska %3</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Niezapisane zmiany</translation>
    </message>
    <message>
        <source>Some configurations have changes that are not saved or sent.</source>
        <translation>Niektóre konfiguracje mają zmiany, które nie zostały zapisane ani wysłane.</translation>
    </message>
    <message>
        <source>Save all…</source>
        <translation>Zapisz wszystkie…</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Odrzuć</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Save %1 as...</source>
        <translation>Zapisz %1 jako...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edycja</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Cofnij</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Revert to last saved or downloaded</source>
        <translation>Przywróć ostatnio zapisaną lub pobraną</translation>
    </message>
    <message>
        <source>Put the configuration back as it was last saved, opened, downloaded or sent</source>
        <translation>Przywraca konfigurację do stanu z ostatniego zapisu, otwarcia, pobrania lub wysłania</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Przywróć</translation>
    </message>
    <message>
        <source>Put %1 back as it was last saved, opened, downloaded or sent?</source>
        <translation>Przywrócić %1 do stanu z ostatniego zapisu, otwarcia, pobrania lub wysłania?</translation>
    </message>
    <message>
        <source>Edit → Undo brings the changes back.</source>
        <translation>Polecenie Edycja → Cofnij przywróci zmiany.</translation>
    </message>
    <message>
        <source>paste configuration</source>
        <translation>wklejenie konfiguracji</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>zmiana nazwy</translation>
    </message>
    <message>
        <source>load from file</source>
        <translation>wczytanie z pliku</translation>
    </message>
    <message>
        <source>Save all configurations…</source>
        <translation>Zapisz wszystkie konfiguracje…</translation>
    </message>
    <message>
        <source>Open folder…</source>
        <translation>Otwórz folder…</translation>
    </message>
    <message>
        <source>Send all changed configurations</source>
        <translation>Wyślij wszystkie zmienione konfiguracje</translation>
    </message>
    <message>
        <source>Compare before sending</source>
        <translation>Porównaj przed wysłaniem</translation>
    </message>
    <message>
        <source>Show what a send will change before sending, and read the dimmer back afterwards</source>
        <translation>Pokaż, co zmieni wysłanie, zanim nastąpi, i odczytaj ściemniacz po wysłaniu</translation>
    </message>
    <message>
        <source>%1 is not connected. Connect to it with Discover first.</source>
        <translation>%1 nie jest połączony. Najpierw połącz się z nim przez Wyszukaj.</translation>
    </message>
    <message>
        <source>No configuration has changed since it was read, opened, saved or sent.</source>
        <translation>Żadna konfiguracja nie zmieniła się od odczytu, otwarcia, zapisu lub wysłania.</translation>
    </message>
    <message>
        <source>%1: belongs to no dimmer yet; send it with Send configuration</source>
        <translation>%1: nie należy jeszcze do żadnego ściemniacza; wyślij ją przez Wyślij konfigurację</translation>
    </message>
    <message>
        <source>%1: not connected</source>
        <translation>%1: nie połączony</translation>
    </message>
    <message>
        <source>%1: another changed entry is for the same dimmer</source>
        <translation>%1: inna zmieniona pozycja jest dla tego samego ściemniacza</translation>
    </message>
</context>
</TS>
