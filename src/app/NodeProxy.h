#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace dd {

class Node;

// The QML face of one node path of the open screen: a snapshot of the node's state as Qt types,
// refreshed by the bridge after each frame, with a change signal per property. It never keeps a
// node pointer it has not just looked up, since rows and screens are replaced under it; events
// and the choice of what to draw are the bridge's and the QML's.
class NodeProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool visibleInTree READ visibleInTree NOTIFY visibleInTreeChanged)
    Q_PROPERTY(bool usable READ usable NOTIFY usableChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool on READ on NOTIFY onChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY pictureChanged)
    Q_PROPERTY(QString color READ color NOTIFY colorChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY colorChanged)
    Q_PROPERTY(bool hasTint READ hasTint NOTIFY colorChanged)
    Q_PROPERTY(double fill READ fill NOTIFY fillChanged)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(int plays READ plays NOTIFY played)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(double posX READ posX NOTIFY posXChanged)
    Q_PROPERTY(double posY READ posY NOTIFY posYChanged)
    Q_PROPERTY(double posZ READ posZ NOTIFY posZChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY rotationChanged)
    Q_PROPERTY(double rotationX READ rotationX NOTIFY rotationXChanged)
    Q_PROPERTY(double rotationY READ rotationY NOTIFY rotationYChanged)
    Q_PROPERTY(double anchorMinX READ anchorMinX NOTIFY anchorsChanged)
    Q_PROPERTY(double anchorMinY READ anchorMinY NOTIFY anchorsChanged)
    Q_PROPERTY(double anchorMaxX READ anchorMaxX NOTIFY anchorsChanged)
    Q_PROPERTY(double anchorMaxY READ anchorMaxY NOTIFY anchorsChanged)
    Q_PROPERTY(int charLimit READ charLimit NOTIFY charLimitChanged)
    Q_PROPERTY(bool numeric READ numeric NOTIFY numericChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    Q_PROPERTY(bool holdable READ holdable NOTIFY holdableChanged)

  public:
    NodeProxy(QString path, QObject* parent);

    // Takes the node now found at the path (null when the screen has none) and emits a signal
    // for every property whose value differs from what QML last saw.
    void bind(const Node* node);

    const QString& path() const { return path_; }
    bool exists() const { return exists_; }
    const QString& kind() const { return kind_; }
    bool shown() const { return shown_; }
    bool visibleInTree() const { return visibleInTree_; }
    bool usable() const { return usable_; }
    const QString& text() const { return text_; }
    bool on() const { return on_; }
    int index() const { return index_; }
    const QStringList& options() const { return options_; }
    const QString& picture() const { return picture_; }
    const QString& color() const { return color_; }
    const QColor& tint() const { return tint_; }
    bool hasTint() const { return tint_.isValid(); }
    double fill() const { return fill_; }
    const QString& state() const { return state_; }
    // How often an animator was played since this proxy first saw it. The core plays a state
    // again by setting the same text, which stateChanged cannot tell; played() can.
    int plays() const { return plays_; }
    double speed() const { return speed_; }
    double posX() const { return posX_; }
    double posY() const { return posY_; }
    double posZ() const { return posZ_; }
    double rotation() const { return rotation_; }
    double rotationX() const { return rotationX_; }
    double rotationY() const { return rotationY_; }
    double anchorMinX() const { return anchorMinX_; }
    double anchorMinY() const { return anchorMinY_; }
    double anchorMaxX() const { return anchorMaxX_; }
    double anchorMaxY() const { return anchorMaxY_; }
    int charLimit() const { return charLimit_; }
    bool numeric() const { return numeric_; }
    bool focused() const { return focused_; }
    int rowCount() const { return rowCount_; }
    bool holdable() const { return holdable_; }

    // Colours as the screens write them: names, "#rgb", "#rrggbb" or "#rrggbbaa".
    static QColor parseColor(const QString& text);

  signals:
    void existsChanged();
    void kindChanged();
    void shownChanged();
    void visibleInTreeChanged();
    void usableChanged();
    void textChanged();
    void onChanged();
    void indexChanged();
    void optionsChanged();
    void pictureChanged();
    void colorChanged();
    void fillChanged();
    void stateChanged();
    void played();
    void speedChanged();
    void posXChanged();
    void posYChanged();
    void posZChanged();
    void rotationChanged();
    void rotationXChanged();
    void rotationYChanged();
    void anchorsChanged();
    void charLimitChanged();
    void numericChanged();
    void focusedChanged();
    void rowCountChanged();
    void holdableChanged();

  private:
    void read(const Node* node, bool sameNode);

    QString path_;
    const Node* node_ = nullptr;
    std::uint64_t seenRevision_ = 0;
    bool bound_ = false;

    bool exists_ = false;
    QString kind_;
    bool shown_ = false;
    bool visibleInTree_ = false;
    bool usable_ = false;
    QString text_;
    bool on_ = false;
    int index_ = 0;
    QStringList options_;
    QString picture_;
    QString color_;
    QColor tint_;
    double fill_ = 1;
    QString state_;
    int plays_ = 0;
    double speed_ = 1;
    double posX_ = 0, posY_ = 0, posZ_ = 0, rotation_ = 0, rotationX_ = 0, rotationY_ = 0;
    double anchorMinX_ = 0, anchorMinY_ = 0, anchorMaxX_ = 1, anchorMaxY_ = 1;
    int charLimit_ = 0;
    bool numeric_ = false;
    bool focused_ = false;
    int rowCount_ = 0;
    bool holdable_ = false;
};

}  // namespace dd
