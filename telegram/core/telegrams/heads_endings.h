#pragma once

#include <QDateTime>
#include <QString>

// The station's heading and ending texts of the TEMP parts A to D, the ground-layer, the
// layer-wind and the SEVER telegrams, read from head<kind>.dat and ending<kind>.dat (and their
// .night.dat twins for the 00 h term) in the application folder, CP1251. "DateGroup" in them
// becomes the day and hour of the launch's term (DDHH).
class heads_endings {
public:
    static heads_endings* instance();
    heads_endings() = default;

    // Slot order of the kinds; night texts sit at kind + kindCount.
    enum Kind { A, B, C, D, Ground, Layers, Sever, kindCount };

    QDateTime term;        // the launch start, one hour on from minute 20
    QString heads[2 * kindCount];
    QString endings[2 * kindCount];
    int term_day = 0;
    int term_hour = 0;
    int day_term = 1;      // 1 unless the term is 00 h
    int night_texts = 0;   // 1 when the night files are in use (settings m_headers_sep)

    // Sets the term from the launch's start (local wall-clock time) and reloads every text.
    void set_term(const QDateTime& start, bool headers_sep);
    void set_term(int year, int month, int day, int hour, int minute, bool headers_sep);

    // Re-read the files. A kind whose file is missing or unreadable gets an empty text.
    void load_heads();
    void load_endings();

    // Every "DateGroup" replaced by the term's day and hour, "%02d%02d".
    QString replace_date_group(const QString& text) const;

    QString head_a() const { return pick(heads, A); }
    QString head_b() const { return pick(heads, B); }
    QString head_c() const { return pick(heads, C); }
    QString head_d() const { return pick(heads, D); }
    QString head_ground() const { return pick(heads, Ground); }
    QString head_layers() const { return pick(heads, Layers); }
    QString head_sever() const { return pick(heads, Sever); }
    QString ending_a() const { return pick(endings, A); }
    QString ending_b() const { return pick(endings, B); }
    QString ending_c() const { return pick(endings, C); }
    QString ending_d() const { return pick(endings, D); }
    QString ending_ground() const { return pick(endings, Ground); }
    QString ending_layers() const { return pick(endings, Layers); }
    QString ending_sever() const { return pick(endings, Sever); }

private:
    QString pick(const QString* texts, Kind kind) const;
    void load(const char* prefix, QString* texts);
};
