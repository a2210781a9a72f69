#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QUrl>

class ItemArea;

// Gives assistive technology one element per item of an item area: a button, selected when the
// item is, whose default action opens it and whose named actions follow in a fixed order.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ItemAccessible(ItemArea* area, const QUrl& url);

    // Makes Qt's accessibility ask us for item areas; idempotent.
    static void install();
    // Drops the elements of an area's items, after its list changed or when it goes away.
    static void forget(ItemArea* area);
    // Tells assistive technology that the area's selection changed.
    static void selectionChanged(ItemArea* area);
    // The element of the area's item at `index`, made on first use.
    static QAccessibleInterface* element(ItemArea* area, int index);

    const QUrl& url() const { return m_url; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    std::optional<int> index() const;

    QPointer<ItemArea> m_area;
    QUrl m_url;
};

// The item area itself, whose children are its items.
class ItemAreaAccessible : public QAccessibleWidget
{
public:
    explicit ItemAreaAccessible(ItemArea* area);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    ItemArea* area() const;
};
