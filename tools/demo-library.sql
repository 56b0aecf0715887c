-- The demo library database of tools/demo: a home library with authors,
-- genres, series and books (a memo and a blob column among them).
-- Built with the sqlite3 shell; numbers come from a seeded generator so every
-- run makes the same library.
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
BEGIN;

CREATE TABLE genres (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code VARCHAR(40) NOT NULL UNIQUE,
    name VARCHAR(80) NOT NULL
);
INSERT INTO genres (code, name) VALUES
    ('sf', 'Science fiction'), ('sf_fantasy', 'Fantasy'), ('det_classic', 'Classic detective'),
    ('prose_classic', 'Classic prose'), ('prose_contemporary', 'Contemporary prose'),
    ('poetry', 'Poetry'), ('adv_history', 'Historical adventure'), ('sci_history', 'History'),
    ('child_tale', 'Fairy tales'), ('humor', 'Humour'), ('ref_dict', 'Dictionaries'),
    ('love_contemporary', 'Romance');

CREATE TABLE authors (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    last_name VARCHAR(60) NOT NULL,
    first_name VARCHAR(60),
    middle_name VARCHAR(60),
    born DATE
);

CREATE TABLE series (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(120) NOT NULL,
    volumes SMALLINT
);

CREATE TABLE books (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title VARCHAR(200) NOT NULL,
    author_id INTEGER REFERENCES authors(id),
    genre_id INTEGER REFERENCES genres(id),
    series_id INTEGER REFERENCES series(id),
    series_part SMALLINT,
    year SMALLINT,
    isbn CHAR(17),
    pages INTEGER,
    price NUMERIC(8,2),
    added DATETIME,
    read BOOLEAN,
    annotation TEXT,
    cover BLOB
);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
INSERT INTO authors (last_name, first_name, middle_name, born)
SELECT
    (SELECT v FROM (SELECT 0 k, 'Aldren' v UNION ALL SELECT 1, 'Brisk' UNION ALL SELECT 2, 'Corvan'
        UNION ALL SELECT 3, 'Dunmore' UNION ALL SELECT 4, 'Elswick' UNION ALL SELECT 5, 'Fairlow'
        UNION ALL SELECT 6, 'Gorse' UNION ALL SELECT 7, 'Hallam' UNION ALL SELECT 8, 'Ivers'
        UNION ALL SELECT 9, 'Jessop' UNION ALL SELECT 10, 'Kettering' UNION ALL SELECT 11, 'Lowe')
     WHERE k = i % 12) || CASE WHEN i > 12 THEN '-' || (i / 12) ELSE '' END,
    (SELECT v FROM (SELECT 0 k, 'Anna' v UNION ALL SELECT 1, 'Boris' UNION ALL SELECT 2, 'Clara'
        UNION ALL SELECT 3, 'Daniel' UNION ALL SELECT 4, 'Elena' UNION ALL SELECT 5, 'Fyodor'
        UNION ALL SELECT 6, 'Grace')
     WHERE k = i % 7),
    CASE WHEN i % 3 = 0 THEN NULL ELSE 'M.' END,
    date('1800-01-01', '+' || ((i * 7919) % 65000) || ' days')
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
INSERT INTO series (name, volumes)
SELECT 'Series of the ' || (SELECT v FROM (SELECT 0 k, 'North' v UNION ALL SELECT 1, 'Sea'
        UNION ALL SELECT 2, 'Old Town' UNION ALL SELECT 3, 'Lighthouse' UNION ALL SELECT 4, 'Orchard')
        WHERE k = i % 5) || ' ' || i,
       2 + i % 9
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000)
INSERT INTO books (title, author_id, genre_id, series_id, series_part, year, isbn, pages, price,
                   added, read, annotation, cover)
SELECT
    (SELECT v FROM (SELECT 0 k, 'The Quiet' v UNION ALL SELECT 1, 'A Winter' UNION ALL SELECT 2, 'The Last'
        UNION ALL SELECT 3, 'Letters from the' UNION ALL SELECT 4, 'Songs of the'
        UNION ALL SELECT 5, 'The Long')
     WHERE k = i % 6) || ' ' ||
    (SELECT v FROM (SELECT 0 k, 'Harbour' v UNION ALL SELECT 1, 'Garden' UNION ALL SELECT 2, 'Frontier'
        UNION ALL SELECT 3, 'Station' UNION ALL SELECT 4, 'River' UNION ALL SELECT 5, 'Library'
        UNION ALL SELECT 6, 'Orchard')
     WHERE k = (i / 6) % 7) || ' ' || i,
    1 + (i * 37) % 1500,
    1 + (i * 5) % 12,
    CASE WHEN i % 4 = 0 THEN 1 + (i * 13) % 400 ELSE NULL END,
    CASE WHEN i % 4 = 0 THEN 1 + (i / 4) % 6 ELSE NULL END,
    1850 + (i * 31) % 175,
    '978-5-' || printf('%04d', i % 10000) || '-' || printf('%04d', (i * 7) % 10000) || '-' || (i % 10),
    80 + (i * 17) % 900,
    round(((i * 97) % 5000) / 100.0 + 1, 2),
    datetime('2010-01-01 10:00:00', '+' || ((i * 2399) % 5000) || ' hours'),
    i % 3 = 0,
    'Book ' || i || ' of the demo library.' || char(13, 10) ||
        'A story told in ' || (3 + i % 40) || ' chapters, with notes and an afterword.' ||
        CASE WHEN i % 5 = 0 THEN char(13, 10) || 'Second edition, revised.' ELSE '' END,
    CASE WHEN i % 10 = 0 THEN zeroblob(64 + i % 256) ELSE NULL END
FROM n;

CREATE INDEX books_author ON books (author_id);
CREATE VIEW books_by_genre AS
    SELECT g.name AS genre, count(*) AS books FROM books b JOIN genres g ON g.id = b.genre_id
    GROUP BY g.name;
COMMIT;
